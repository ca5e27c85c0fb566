/*
 * Decides which characters must not reach a reader and turns text into a form safe to show:
 * printable() escapes and shortens text using isControlCharacter(), and fieldText() turns a stored
 * value into cell text.
 */
#include "PrintableText.h"

#include "exam/ExamStatements.h"

namespace ostrelin {

bool isControlCharacter(char32_t c, bool lineBreakAllowed)
{
    // LF is tested first because it lies below 0x20, so the range test would otherwise always
    // reject it.
    if (c == U'\n')
        return !lineBreakAllowed;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    // Format characters make two different texts look the same; the separators are
    // line breaks in disguise.
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Format || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

QString printable(const QString &text, int maxLength)
{
    QString shown;
    int kept = 0;
    for (const char32_t c : text.toUcs4()) {
        // Characters at positions 0 to maxLength-1 are kept, so with 60 a text of exactly 60
        // characters shows whole and one of 61 gets the ellipsis.
        if (kept++ >= maxLength) {
            shown += QStringLiteral("…");
            break;
        }
        if (c == U'\n' || c == U'\t')
            shown += c == U'\n' ? QStringLiteral("\\n") : QStringLiteral("\\t");
        else if (isControlCharacter(c, false))
            shown += QStringLiteral("<U+%1>").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        else
            shown += QString::fromUcs4(&c, 1);
    }
    return shown;
}

QString fieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return exam::formatNumber(value.toDouble());
    return value.toString();
}

} // namespace ostrelin
