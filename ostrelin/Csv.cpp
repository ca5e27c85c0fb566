#include "Csv.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace ostrelin {

CsvParse parseCsv(const QByteArray &utf8)
{
    CsvParse result;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        result.error = QStringLiteral("文件不是 UTF-8 编码的文本");
        result.errorLine = 1;
        return result;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    auto fail = [&result](int line, const QString &why) {
        result.records.clear();
        result.error = why;
        result.errorLine = line;
    };

    int line = 1;
    qsizetype i = 0;
    const qsizetype size = text.size();
    auto atLineEnd = [&](qsizetype at) { return at >= size || text[at] == u'\n' || text[at] == u'\r'; };
    // Steps over one line break (LF, CRLF or a lone CR) at position i.
    auto skipLineBreak = [&]() {
        if (i < size && text[i] == u'\r')
            ++i;
        if (i < size && text[i] == u'\n')
            ++i;
        ++line;
    };

    while (i < size) {
        CsvRecord record;
        record.line = line;
        for (;;) {
            QString field;
            if (i < size && text[i] == u'"') {
                const int quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= size) {
                        fail(quoteLine, QStringLiteral("引号没有闭合"));
                        return result;
                    }
                    const QChar c = text[i];
                    if (c == u'"') {
                        if (i + 1 < size && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == u'\r' || c == u'\n') {
                        // A line break inside a quoted field belongs to the field (as LF).
                        skipLineBreak();
                        field += u'\n';
                        continue;
                    }
                    field += c;
                    ++i;
                }
                if (!atLineEnd(i) && text[i] != u',') {
                    fail(line, QStringLiteral("右引号后面还有字符（字段里的引号要写成两个引号，整个字段用引号括起来）"));
                    return result;
                }
            } else {
                while (!atLineEnd(i) && text[i] != u',') {
                    if (text[i] == u'"') {
                        fail(line, QStringLiteral("引号位置不对（含引号的字段要整个用引号括起来，字段里的引号写成两个引号）"));
                        return result;
                    }
                    field += text[i];
                    ++i;
                }
            }
            record.fields << field;
            if (i < size && text[i] == u',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < size)
            skipLineBreak();
        const bool blank = record.fields.size() == 1 && record.fields.first().trimmed().isEmpty();
        if (!blank)
            result.records << record;
    }
    return result;
}

namespace {

// A plain number ("-12", "47.5") is data to a spreadsheet, never a formula.
bool isPlainNumber(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(value).hasMatch();
}

// What a field may start with that gets an apostrophe in front: a formula's first
// characters, and the apostrophe itself.
const QString &guardedStarts()
{
    static const QString starts = QStringLiteral("=+-@\t\r'");
    return starts;
}

} // namespace

QString csvValue(const QString &field)
{
    if (field.size() > 1 && field.front() == u'\'' && guardedStarts().contains(field.at(1)))
        return field.mid(1);
    return field;
}

QString csvField(const QString &rawValue)
{
    // A spreadsheet runs a cell that starts with = + - @ (or with a tab or a
    // carriage return before one) as a formula. Such text gets a leading
    // apostrophe, which the spreadsheet shows as text and does not run.
    QString value = rawValue;
    if (!value.isEmpty() && guardedStarts().contains(value.front()) && !isPlainNumber(value))
        value.prepend(QLatin1Char('\''));
    const bool needsQuotes = value.contains(u',') || value.contains(u'"') || value.contains(u'\n')
                             || value.contains(u'\r') || value != value.trimmed();
    if (!needsQuotes)
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &field : fields)
        written << csvField(field);
    return written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace ostrelin
