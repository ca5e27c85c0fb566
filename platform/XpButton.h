#pragma once
// The program's command button, drawn in the look of the Windows XP buttons the
// classroom knows: a rounded light face in a dark blue border, an amber rim while
// the pointer is over it, a grey face when disabled. The caption's "&" marks the
// access key (Alt + letter clicks it), as on any QPushButton.
#include <QPushButton>

namespace platform {

class XpButton : public QPushButton {
    Q_OBJECT
public:
    explicit XpButton(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
