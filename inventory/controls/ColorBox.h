#pragma once
// A pick-only list of colours with a swatch each: the standard colours, the system colours
// (kept as the system colour itself, not its present value) and any other colour it was given.
#include <QComboBox>
#include <cstdint>

class TColorBox : public QComboBox {
    Q_OBJECT

public:
    explicit TColorBox(QWidget* parent = nullptr);
    ~TColorBox() override;

    // The chosen colour in the settings file's encoding (negative for a system colour).
    int32_t Selected() const;
    // Selects the colour, adding a "Custom" entry for one not in the list.
    void SetSelected(int32_t colour);

private:
    void AddColour(const QString& name, int32_t colour);
};
