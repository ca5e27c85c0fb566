#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString &applicationPathOverride()
{
    static QString path;
    return path;
}

// The entry of `folder` whose name equals `component` without regard to letter
// case; an exact match wins. Empty when there is none.
QString matchComponent(const QString &folder, const QString &component)
{
    if (QFileInfo::exists(folder + QLatin1Char('/') + component))
        return component;
    const QStringList entries = QDir(folder.isEmpty() ? QStringLiteral("/") : folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// `base` (taken as it is; empty: the root) followed by `components`, each matched
// as matchComponent does; "." and ".." are kept as they are.
QString resolveBelow(const QString &base, const QStringList &components)
{
    QString result = base;
    bool onDisk = true;   // once a component is missing, the rest is taken as written
    for (const QString &component : components) {
        QString name = component;
        if (onDisk && component != QLatin1String(".") && component != QLatin1String("..")) {
            const QString found = matchComponent(result, component);
            if (found.isEmpty())
                onDisk = false;
            else
                name = found;
        }
        result += QLatin1Char('/') + name;
    }
    return result;
}

} // namespace

QString applicationPath()
{
    const QString &forced = applicationPathOverride();
    if (!forced.isEmpty())
        return forced;
    return QCoreApplication::applicationDirPath();
}

void setApplicationPathForTesting(const QString &path)
{
    QString cleaned = QDir::fromNativeSeparators(path);
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    applicationPathOverride() = cleaned;
}

QString mediaPath(const QString &relative)
{
    const QStringList components =
        QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return resolveBelow(applicationPath(), components);
}

QString existingPathIgnoringCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        return resolveBelow(QString(), components);
    // A relative path: its first component is looked up in the working folder.
    const QString first = matchComponent(QStringLiteral("."), components.first());
    return resolveBelow(first.isEmpty() ? components.first() : first, components.mid(1));
}

} // namespace platform
