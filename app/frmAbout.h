#pragma once
// The about box: the program's title, the owner line read from the machine-wide
// registry at every opening, the legal notice and the maker's lines.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // The owner line as composed at load: prefix + the registry's CompanyName.
    static QString ownerLine();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();

    QLabel *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblCompanyName = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QPushButton *cmdExit = nullptr;
};
