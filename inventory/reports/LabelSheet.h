#pragma once
// The label sheets the labels report prints on: common layouts of self-adhesive labels, each by
// its name, its paper and where its labels stand (millimetres from the paper's top-left corner).
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

struct TLabelSheet {
    // No ink nearer the paper's edge than this (mm): most printers cannot print there, and
    // what they would cut off there is part of a QR code's quiet zone or a text.
    static constexpr qreal InkMargin = 4;

    QString Name;
    QPageSize::PageSizeId Paper = QPageSize::A4;
    int Columns = 3;
    int Rows = 8;
    qreal LabelWidth = 70;  // mm
    qreal LabelHeight = 37;
    qreal Left = 0;  // the first label's corner
    qreal Top = 0.5;
    qreal StepX = 70;  // from one label's corner to the next one's
    qreal StepY = 37;

    int PerSheet() const { return Columns * Rows; }
    // The label at position index (0 .. PerSheet() - 1, row by row) in pixels of 1/96 inch.
    QRectF LabelRect(int index) const;
    // Where ink may go on the paper, in pixels of 1/96 inch: the paper less InkMargin.
    QRectF InkArea() const;
};

// The sheets offered, the first being the default.
const std::vector<TLabelSheet>& LabelSheets();
QStringList LabelSheetNames();
// The sheet of that name; the first sheet for an unknown name.
const TLabelSheet& FindLabelSheet(const QString& name);
