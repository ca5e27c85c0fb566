#include "FileDialogs.h"

#include "Seams.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform {

namespace {

QString &lastFolder()
{
    static QString folder;
    return folder;
}

void remember(const QString &path)
{
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
}

} // namespace

QString fileDialogFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir())
        return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString withSuffixOf(const QString &path, const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const QString suffix = pattern.match(filter).captured(1);
    if (path.isEmpty() || suffix.isEmpty() || path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                       const QStringList &filters, QString *chosenFilter)
{
    FileDialogRequest request;
    request.parent = parent;
    request.mode = FileDialogMode::Save;
    request.caption = caption;
    request.folder = fileDialogFolder();
    request.suggestedName = suggestedName;
    request.filters = filters;
    const FileDialogAnswer answer = seams().fileDialog(request);
    if (answer.path.isEmpty())
        return {};
    const QString filter = answer.filter.isEmpty() ? filters.value(0) : answer.filter;
    if (chosenFilter)
        *chosenFilter = filter;
    const QString path = withSuffixOf(QDir(request.folder).absoluteFilePath(answer.path), filter);
    remember(path);
    return path;
}

QString chooseOpenFile(QWidget *parent, const QString &caption, const QStringList &filters)
{
    FileDialogRequest request;
    request.parent = parent;
    request.mode = FileDialogMode::Open;
    request.caption = caption;
    request.folder = fileDialogFolder();
    request.filters = filters;
    const FileDialogAnswer answer = seams().fileDialog(request);
    if (answer.path.isEmpty())
        return {};
    const QString path = QDir(request.folder).absoluteFilePath(answer.path);
    remember(path);
    return path;
}

} // namespace platform
