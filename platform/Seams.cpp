/*
 * Supplies the real implementations behind the seams. realSeams() fills each member with a
 * function or lambda over Qt: a modal message box, Qt's own file dialog, a monotonic clock, a
 * seed, sound, detached processes and the desktop's URL handler. seams() builds that table once,
 * on first use. showMessage() looks the member up at each call, so whatever a test has stored
 * there at that moment is what runs.
 */
#include "Seams.h"

#include "QtTranslations.h"
#include "SoundOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

MessageAnswer realMessageBox(const MessageRequest &request)
{
    QMessageBox box(request.parent);
    box.setWindowTitle(request.caption.isEmpty() ? applicationTitle() : request.caption);
    box.setText(request.text);
    box.setInformativeText(request.detail);
    switch (request.icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    if (request.buttons == MessageButtons::YesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(request.defaultButton == MessageAnswer::Yes ? yes : no);
        box.setEscapeButton(no);
        box.exec();
        // Anything other than clicking Yes answers No, including Escape or closing the box.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    // An Ok box answers Ok however it was dismissed.
    return MessageAnswer::Ok;
}

FileDialogAnswer realFileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(request.parent, request.caption, request.folder);
    dialog.setAcceptMode(request.mode == FileDialogMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save accepts a name that does not exist yet; Open accepts only an existing file.
    dialog.setFileMode(request.mode == FileDialogMode::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Qt's own dialog, translated with the rest of Qt, whatever desktop the computer runs.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    formatFilesByDefaultLocale(dialog);
    dialog.setNameFilters(request.filters);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    FileDialogAnswer answer;
    // Cancelling, or accepting with nothing selected, leaves both path and filter empty.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        answer.path = dialog.selectedFiles().constFirst();
        answer.filter = dialog.selectedNameFilter();
    }
    return answer;
}

} // namespace

Seams realSeams()
{
    Seams s;
    s.now = [] { return QDateTime::currentDateTime(); };
    s.monotonicMs = [] {
        // The timer starts on the first call through this static initialiser, so readings count
        // from then and only differences between them mean anything.
        static const QElapsedTimer clock = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return clock.elapsed();
    };
    s.messageBox = realMessageBox;
    // PELLINOR_RANDOM_SEED fixes the tray order for real-window tests and demonstrations.
    s.randomSeed = [] {
        bool ok = false;
        const quint32 fixed = qEnvironmentVariable("PELLINOR_RANDOM_SEED").toUInt(&ok);
        // When the variable is unset or not an unsigned number, the seed is the wall clock's
        // milliseconds, truncated to 32 bits.
        return ok ? fixed : quint32(QDateTime::currentMSecsSinceEpoch());
    };
    s.playSound = [](const QString &path) { playThroughSoundModule(path); };
    s.startProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    s.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    s.fileDialog = realFileDialog;
    return s;
}

Seams &seams()
{
    // Built on the first call; ScopedSeams copies and restores this same instance.
    static Seams instance = realSeams();
    return instance;
}

MessageAnswer showMessage(const MessageRequest &request)
{
    return seams().messageBox(request);
}

QString applicationTitle()
{
    return QStringLiteral("Pellinor3.0");
}

} // namespace platform
