/*
 * Fills a combo box with named colours, each carrying its encoded number as item data and a swatch
 * drawn from it. Selection works through that number and not the name, so a system colour comes
 * back as its own code.
 */
#include "controls/ColorBox.h"

#include <QPainter>
#include <QPixmap>

#include "controls/StoredColors.h"

namespace {

constexpr int kSwatch = 14;

QIcon Swatch(int32_t colour) {
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(kors::ToQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The outline is drawn at 13 x 13 so that its right and bottom edges fall on the last pixels
    // of the 14-pixel swatch.
    painter.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    return QIcon(pixmap);
}

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(16);
    // Colours are 0x00BBGGRR.
    const struct {
        const char* Name;
        // Red is in the low byte: Maroon 0x000080 has red 128, Navy 0x800000 has blue 128.
        int32_t Colour;
    } colours[] = {
        {"Black", 0x000000},
        {"Maroon", 0x000080},
        {"Green", 0x008000},
        {"Olive", 0x008080},
        {"Navy", 0x800000},
        {"Purple", 0x800080},
        {"Teal", 0x808000},
        {"Gray", 0x808080},
        {"Silver", 0xC0C0C0},
        {"Red", 0x0000FF},
        {"Lime", 0x00FF00},
        {"Yellow", 0x00FFFF},
        {"Blue", 0xFF0000},
        {"Fuchsia", 0xFF00FF},
        {"Aqua", 0xFFFF00},
        {"White", 0xFFFFFF},
        {"Money Green", 0xC0DCC0},
        {"Sky Blue", 0xF0CAA6},
        {"Cream", 0xF0FBFF},
        {"Med Gray", 0xA4A0A0},
        {"Window", kors::clWindow},
        {"Window Text", kors::clWindowText},
        {"Button Face", kors::clBtnFace},
        {"3D Light", kors::cl3DLight},
        {"Highlight", kors::clHighlight},
        {"Highlight Text", kors::clHighlightText},
    };
    // The first item added to an empty pick-only combo box becomes current, so a new box starts on
    // Black.
    for (const auto& c : colours) AddColour(QString::fromLatin1(c.Name), c.Colour);
}

TColorBox::~TColorBox() = default;

void TColorBox::AddColour(const QString& name, int32_t colour) {
    addItem(Swatch(colour), name, QVariant::fromValue(static_cast<int>(colour)));
}

int32_t TColorBox::Selected() const {
    // With nothing selected the answer is black, which callers cannot tell from a chosen Black.
    return currentIndex() < 0 ? kors::clBlack : static_cast<int32_t>(currentData().toInt());
}

void TColorBox::SetSelected(int32_t colour) {
    // The value is wrapped as an int, just as AddColour stores it, so that the two compare equal.
    // A colour added as "Custom" is found here next time and not added twice.
    int index = findData(QVariant::fromValue(static_cast<int>(colour)));
    if (index < 0) {
        insertItem(0, Swatch(colour), QStringLiteral("Custom"),
                   QVariant::fromValue(static_cast<int>(colour)));
        index = 0;
    }
    setCurrentIndex(index);
}
