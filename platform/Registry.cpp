// The machine-wide registry is a text file in the Windows registry-export format:
//
//   Windows Registry Editor Version 5.00        (optional; "REGEDIT4" too)
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Brenmoor\Tavrel\3.0]
//   "CompanyName"="text with \\ and \" escapes"
//   "Count"=dword:00000005
//   "Blob"=hex:01,02,03
//
// The file may be UTF-16 with a byte-order mark (regedit's own export), UTF-8, or
// the GBK of a REGEDIT4 export from a Simplified-Chinese system.
//
// Only HKEY_LOCAL_MACHINE is kept there. The program keeps nothing of its own
// under HKEY_CURRENT_USER (per-user data lives in the settings store), so a
// CurrentUser read always gives the empty text.
//
// The file is read afresh on every call, so an edit shows at the next read. It
// is only ever read, never written, so a user without administrator rights reads
// it like anyone else. Lines that cannot be understood are skipped. Only a
// regular file of bounded size is read: a FIFO, a device or a link to one at
// that path reads as a missing file instead of hanging or exhausting memory.
#include "FileSafety.h"
#include "Helpers.h"

#include <QStringDecoder>

namespace platform {

namespace {

constexpr qint64 MaximumRegistryFileBytes = 16 * 1024 * 1024;

QString &registryFileOverride()
{
    static QString path;
    return path;
}

QString decodeFile(const QByteArray &bytes)
{
    // regedit writes UTF-16LE with a byte-order mark; hand-written files are UTF-8.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: an ANSI export (REGEDIT4) from a Simplified-Chinese system, whose
    // code page GBK is a part of GB18030.
    QStringDecoder chinese("GB18030");
    return chinese.isValid() ? chinese.decode(bytes) : text;
}

// Joins the continuation lines of long hex values ("hex:01,02,\" + next line).
QStringList logicalLines(const QString &text)
{
    QStringList lines;
    QString pending;
    const QStringList physical = text.split(QLatin1Char('\n'));
    for (QString line : physical) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!pending.isEmpty())
            line = line.trimmed();
        if (line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending += line;
            continue;
        }
        lines << pending + line;
        pending.clear();
    }
    if (!pending.isEmpty())
        lines << pending;
    return lines;
}

// Reads a quoted string starting at text[pos] == '"'. On success `pos` is just past
// the closing quote. \\ and \" are the only escapes; any other backslash is kept.
bool readQuoted(const QString &text, qsizetype &pos, QString &out)
{
    if (pos >= text.size() || text.at(pos) != QLatin1Char('"'))
        return false;
    out.clear();
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()
            && (text.at(i + 1) == QLatin1Char('\\') || text.at(i + 1) == QLatin1Char('"'))) {
            out += text.at(++i);
        } else if (c == QLatin1Char('"')) {
            pos = i + 1;
            return true;
        } else {
            out += c;
        }
    }
    return false;   // no closing quote
}

bool parseHexBytes(const QString &list, QByteArray &out)
{
    out.clear();
    const QString compact = QString(list).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    if (compact.isEmpty())
        return true;
    for (const QString &part : compact.split(QLatin1Char(','))) {
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2)
            return false;
        out.append(char(byte));
    }
    return true;
}

enum class ParsedKind { Absent, Value };

// The data part of a value line ("ABC" in quotes, dword:..., hex...:...).
// Returns false for a line that cannot be understood (it is then skipped).
bool parseData(const QString &data, ParsedKind &kind, QVariant &value)
{
    kind = ParsedKind::Value;
    value = QVariant();
    if (data == QLatin1String("-")) {   // deletion of the value
        kind = ParsedKind::Absent;
        return true;
    }
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString text;
        if (!readQuoted(data, pos, text) || !data.mid(pos).trimmed().isEmpty())
            return false;
        // A text value ends at its first NUL.
        const qsizetype nul = text.indexOf(QChar(0));
        value = nul < 0 ? text : text.left(nul);
        return true;
    }
    const qsizetype colon = data.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString type = data.left(colon).trimmed().toLower();
    const QString rest = data.mid(colon + 1).trimmed();
    if (type == QLatin1String("dword")) {
        bool ok = false;
        const quint32 number = rest.toUInt(&ok, 16);
        if (!ok || rest.size() > 8)
            return false;
        value = qint32(number);
        return true;
    }
    if (type == QLatin1String("hex") || type.startsWith(QLatin1String("hex("))) {
        QByteArray bytes;
        if (!parseHexBytes(rest, bytes))
            return false;
        // hex(1) is a text value and hex(4) a 32-bit value written as bytes;
        // every other type (raw bytes, multi-string, expandable text, ...) has
        // no text or number form and reads as the empty value.
        if (type == QLatin1String("hex(1)")) {
            QString text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
            const qsizetype nul = text.indexOf(QChar(0));
            value = nul < 0 ? text : text.left(nul);
        } else if (type == QLatin1String("hex(4)") && bytes.size() == 4) {
            value = qint32(quint32(quint8(bytes[0])) | quint32(quint8(bytes[1])) << 8
                           | quint32(quint8(bytes[2])) << 16 | quint32(quint8(bytes[3])) << 24);
        }
        return true;
    }
    // A type this reader does not know: the value exists but has no text or number form.
    return true;
}

QString normalisedKey(QString key)
{
    key = key.trimmed().toLower();
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    if (key.startsWith(QLatin1String("hklm\\")))
        key = QStringLiteral("hkey_local_machine") + key.mid(4);
    return key;
}

// Finds `valueName` under `wantedKey` (both already normalised). The last
// definition in the file wins, as when the file is imported.
bool lookUp(const QString &fileText, const QString &wantedKey, const QString &valueName, QVariant &result)
{
    bool inWantedKey = false;
    bool found = false;
    for (const QString &raw : logicalLines(fileText)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']'))) {
                inWantedKey = false;
                continue;
            }
            const QString key = line.mid(1, line.size() - 2);
            if (key.startsWith(QLatin1Char('-'))) {   // deletion of a key and its subkeys
                const QString deleted = normalisedKey(key.mid(1));
                if (wantedKey == deleted || wantedKey.startsWith(deleted + QLatin1Char('\\')))
                    found = false;
                inWantedKey = false;
                continue;
            }
            inWantedKey = normalisedKey(key) == wantedKey;
            continue;
        }
        if (!inWantedKey)
            continue;
        QString name;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;   // the key's default value, whose name is empty
        } else if (!readQuoted(line, pos, name)) {
            continue;
        }
        while (pos < line.size() && line.at(pos).isSpace())
            ++pos;
        if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
            continue;
        if (name.compare(valueName, Qt::CaseInsensitive) != 0)
            continue;
        ParsedKind kind;
        QVariant value;
        if (!parseData(line.mid(pos + 1).trimmed(), kind, value))
            continue;
        found = kind == ParsedKind::Value;
        result = value;
    }
    return found;
}

} // namespace

QString registryFilePath()
{
    const QString &forced = registryFileOverride();
    return forced.isEmpty() ? QStringLiteral("/etc/pellinor/registry.reg") : forced;
}

void setRegistryFileForTesting(const QString &path)
{
    registryFileOverride() = path;
}

QVariant ReadRegistryValue(RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    const QString empty = QStringLiteral("");
    if (root != RegistryRoot::LocalMachine)
        return empty;
    const std::optional<QByteArray> bytes = readRegularFile(registryFilePath(), MaximumRegistryFileBytes);
    if (!bytes)
        return empty;
    const QString text = decodeFile(*bytes);
    QVariant value;
    if (!lookUp(text, normalisedKey(QStringLiteral("HKEY_LOCAL_MACHINE\\") + keyPath), valueName, value))
        return empty;
    return value;
}

} // namespace platform
