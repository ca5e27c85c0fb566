/*
 * Builds the fixed-size about dialog from the layout in AboutTexts, placing each label by
 * converting its twips rectangle to pixels and giving it a theme font and colour. The OK button
 * accepts the dialog. Form_Load then rewrites the owner label with ownerLine(), which reads
 * CompanyName from the machine-wide registry each time a dialog is built. Esc is sent through the
 * button's click, so both ways of closing end in accept().
 */
#include "frmAbout.h"

#include "AboutTexts.h"
#include "resources/app/AppArt.h"
#include "platform/Helpers.h"
#include "resources/Theme.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

using app::about::Place;

QRect pixels(const Place &place)
{
    return platform::twipsRect(place.left, place.top, place.width, place.height);
}

QLabel *makeLabel(QWidget *parent, const char *name, const Place &place, const QString &text,
                  const QFont &font, const QColor &colour = art::theme::Ink)
{
    auto *label = new QLabel(parent);
    // Plain text always: the owner line comes from the registry file, and a
    // label would otherwise take text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(pixels(place));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    namespace about = app::about;
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromUtf16(about::Caption));
    setFixedSize(platform::twipsSize(about::ClientWidth, about::ClientHeight));
    QPalette background = palette();
    background.setColor(QPalette::Window, art::theme::Paper);
    setPalette(background);
    setAutoFillBackground(true);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(pixels(about::Picture1));
    Picture1->setPixmap(art::aboutBanner());

    Label1 = makeLabel(this, "Label1", about::Label1, QString::fromUtf16(about::Title),
                       art::theme::font(20, true), art::theme::Navy);
    lblCompanyName = makeLabel(this, "lblCompanyName", about::lblCompanyName,
                               QString::fromUtf16(about::OwnerPrefix), art::theme::font(13));
    Label2 = makeLabel(this, "Label2", about::Label2, QString::fromUtf16(about::MakerNotice),
                       art::theme::font(12));
    Label6 = makeLabel(this, "Label6", about::Label6, about::supportSiteLine(), art::theme::font(12));
    Label7 = makeLabel(this, "Label7", about::Label7, about::supportMailLine(), art::theme::font(12));
    Label5 = makeLabel(this, "Label5", about::Label5, QString::fromUtf16(about::LegalNotice),
                       art::theme::font(11), art::theme::SteelDark);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdExit = new QPushButton(QString::fromUtf16(about::ExitCaption), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(pixels(about::cmdExit));
    cmdExit->setFont(art::theme::font(12));
    // As the default button, it is also pressed by Enter.
    cmdExit->setDefault(true);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);

    // Must come after lblCompanyName is created, since it writes into that label.
    Form_Load();
    // Runs after setFixedSize, so the size that gets centred is the final one.
    platform::centreOnScreen(this);
}

QString frmAbout::ownerLine()
{
    const QVariant owner = platform::ReadRegistryValue(
        platform::RegistryRoot::LocalMachine, QStringLiteral("SOFTWARE\\Brenmoor\\Tavrel\\3.0"),
        QStringLiteral("CompanyName"));
    // Text as it stands, a number as its decimal digits, an empty value as nothing.
    QString value;
    // Only string and int values are used; any other type, or a missing value, leaves the line as
    // the bare prefix. An int of 42 gives the prefix followed by "42".
    if (owner.typeId() == QMetaType::QString)
        value = owner.toString();
    else if (owner.typeId() == QMetaType::Int)
        value = QString::number(owner.toInt());
    return QString::fromUtf16(app::about::OwnerPrefix) + value;
}

void frmAbout::Form_Load()
{
    lblCompanyName->clear();
    lblCompanyName->setText(ownerLine());
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Esc becomes a click, so it ends in accept() like the button does, instead of QDialog's
        // own Esc handling, which would reject.
        cmdExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
