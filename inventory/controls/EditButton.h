#pragma once
// A single-line edit with a small button inside its right edge. The button (or Alt+Down) opens a
// popup under the edit -- a memo for long text or a month calendar for dates -- or runs BtnClick.
#include <QLineEdit>
#include <QToolButton>
#include <functional>

class TEditButtonPopup;

// The order of these values is part of the stored form layouts.
enum TBtnCaptionItem { bciNone, bciElipsis, bciDown, bciLeft, bciRight, bciUp };
enum TBtnCaptionType { bctChar, bctImage };
enum TBtnDlgKind { bdkNone, bdkBase, bdkMemo, bdkCalLite };

// The edit's button: as wide as a character of the edit's font is high.
class TEditButtonGlyph : public QToolButton {
    Q_OBJECT
public:
    explicit TEditButtonGlyph(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

class TEditButton : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditButton(QWidget* parent = nullptr);
    ~TEditButton() override;

    // When set, the button (and Alt+Down) call this instead of opening the popup dialog.
    std::function<void(QObject* sender)> BtnClick;

    TBtnCaptionItem BtnCaptionItem() const { return m_captionItem; }
    void SetBtnCaptionItem(TBtnCaptionItem item);
    TBtnCaptionType BtnCaptionType() const { return m_captionType; }
    void SetBtnCaptionType(TBtnCaptionType type);

    QString DlgCaption() const { return m_dlgCaption; }
    void SetDlgCaption(const QString& caption) { m_dlgCaption = caption; }
    TBtnDlgKind DlgKind() const { return m_dlgKind; }
    void SetDlgKind(TBtnDlgKind kind) { m_dlgKind = kind; }
    // Sizeable frame with a title bar (true) or no frame at all (false).
    bool DlgSizeable() const { return m_dlgSizeable; }
    void SetDlgSizeable(bool sizeable) { m_dlgSizeable = sizeable; }
    // Popup width = edit width times this factor.
    int DlgWidthFactor() const { return m_dlgWidthFactor; }
    void SetDlgWidthFactor(int factor) { m_dlgWidthFactor = factor; }

    // The button (objectName "Btn"); owned by the edit.
    TEditButtonGlyph* Btn() const { return m_btn; }
    // Whether the button takes its preferred width (true) or keeps the width it was given.
    bool BtnAutoSize() const { return m_btnAutoSize; }
    void SetBtnAutoSize(bool autoSize);

    // The button's action: BtnClick when set, else the popup of DlgKind. Ignored while a press
    // is already being handled; the focus returns to the edit afterwards.
    virtual void DoBtnClick(QObject* sender);

    // Sizes and places `dlg` under `edit` on the edit's screen (moved left or above the edit
    // where the screen ends, never off its top-left corner).
    void PositionDlg(TEditButtonPopup* dlg, QWidget* edit);

    QSize sizeHint() const override;

    // The button symbol of a caption item ("" for bciNone).
    static QString CaptionSymbol(TBtnCaptionItem item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void LayoutButton();
    void UpdateTextMargin();
    void RunDlgBase();
    void RunDlgMemo();
    void RunDlgCalLite();
    // Caption, font and place of a popup before it is shown.
    void PrepareDlg(TEditButtonPopup* dlg);

    TEditButtonGlyph* m_btn = nullptr;
    TBtnCaptionItem m_captionItem = bciNone;
    TBtnCaptionType m_captionType = bctChar;
    QString m_dlgCaption;
    bool m_inBtnClick = false;
    TBtnDlgKind m_dlgKind = bdkMemo;
    bool m_dlgSizeable = true;
    int m_dlgWidthFactor = 2;
    bool m_btnAutoSize = true;
};
