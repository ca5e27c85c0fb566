#pragma once
// The assembly menu: the instructions on its background, a column of eight picture
// buttons that each open an exercise window modally, and the return arrow.
// Escape or the arrow closes it. By keyboard: Tab, Shift+Tab or the up and down
// arrows go through the buttons (top to bottom, then the arrow), Enter or Space
// presses the focused one.
#include <QDialog>
#include <array>

namespace art {
class PictureControl;
}

class frmzczp : public QDialog {
    Q_OBJECT
public:
    explicit frmzczp(QWidget *parent = nullptr);

    // One button of the column, in twips as designed.
    struct Button {
        int index;            // Image1(index)
        int left, top, width, height;
        int plainPicture, highlightedPicture;
        const char *window;   // the exercise it opens; nullptr: the return arrow
        const char16_t *words;   // the words on the picture, its name for a screen reader
    };
    static const std::array<Button, 9> &buttons();   // top to bottom as on screen

    bool isHighlighted() const { return isHighlighted_; }
    int hoverIndex() const { return hoverIndex_; }
    art::PictureControl *button(int index) const { return image1_.at(index); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab, Shift+Tab and the arrows go round the buttons in the order of the table.
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buttonMoved(int index, QPoint local);
    void buttonClicked(int index);
    const Button &buttonAt(int index) const;

    std::array<art::PictureControl *, 9> image1_{};
    bool isHighlighted_ = false;
    qint16 hoverIndex_ = 0;
};
