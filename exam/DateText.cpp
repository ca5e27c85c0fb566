#include "DateText.h"

namespace exam {

namespace {

template <typename Char>
bool isDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Skips a time of day after a date: " h:mm", " h:mm:ss" or "Thh:mm:ss", seconds
// with a fraction, blanks and a zone (Z, +08:00) after it. False when what follows
// is not such a time, or not a time of day at all ("25:99").
template <typename Char>
bool skipTimeOfDay(const Char *text, int at, int length)
{
    if (at >= length)
        return true;
    if (text[at] != Char(' ') && text[at] != Char('T'))
        return false;
    ++at;
    while (at < length && text[at] == Char(' '))
        ++at;
    // A time a clock can show: hours to 23, minutes to 59, seconds to 60 (a leap
    // second), so that every tool that reads the text as a date and time accepts it.
    constexpr int LargestField[3] = {23, 59, 60};
    int fields = 0;
    while (fields < 3) {
        int digits = 0;
        int value = 0;
        while (at < length && isDigit(text[at]) && digits < 2) {
            value = value * 10 + int(text[at] - Char('0'));
            ++at;
            ++digits;
        }
        if (digits == 0 || value > LargestField[fields])
            return false;
        ++fields;
        if (at < length && text[at] == Char(':') && fields < 3) {
            ++at;
            continue;
        }
        break;
    }
    if (fields < 2)
        return false;
    if (at < length && text[at] == Char('.')) {
        ++at;
        while (at < length && isDigit(text[at]))
            ++at;
    }
    while (at < length && text[at] == Char(' '))
        ++at;
    if (at < length && (text[at] == Char('Z') || text[at] == Char('+') || text[at] == Char('-'))) {
        ++at;
        while (at < length && (isDigit(text[at]) || text[at] == Char(':')))
            ++at;
    }
    return at == length;
}

// The day a text names; *dateFrom and *dateEnd, when given, receive where the date
// part begins and ends (what follows it is the time of day, or nothing).
template <typename Char>
QDate readDate(const Char *text, int length, int *dateFrom = nullptr, int *dateEnd = nullptr)
{
    int at = 0;
    while (at < length && text[at] == Char(' '))
        ++at;
    while (length > at && text[length - 1] == Char(' '))
        --length;
    if (dateFrom)
        *dateFrom = at;
    int parts[3] = {0, 0, 0};
    const int maxDigits[3] = {4, 2, 2};
    Char separator = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at >= length || (text[at] != Char('-') && text[at] != Char('/') && text[at] != Char('.')))
                return {};
            if (part == 2 && text[at] != separator)
                return {};
            separator = text[at++];
        }
        int digits = 0;
        while (at < length && isDigit(text[at]) && digits < maxDigits[part]) {
            parts[part] = parts[part] * 10 + int(text[at++] - Char('0'));
            ++digits;
        }
        if (digits == 0 || (part == 0 && digits != 4))
            return {};
    }
    if (dateEnd)
        *dateEnd = at;
    if (!skipTimeOfDay(text, at, length))
        return {};
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

QDate readDateText(QStringView text)
{
    return readDate(text.utf16(), int(text.size()));
}

QDate readDateText(const char *utf8, int bytes)
{
    return readDate(utf8, bytes);
}

QString storedDateText(const QString &text)
{
    int from = 0, end = 0;
    const QDate day = readDate(text.utf16(), int(text.size()), &from, &end);
    if (!day.isValid())
        return text;
    // The time of day stays as it was written: the day is respelt, nothing is dropped.
    QStringView time = QStringView(text).mid(end);
    while (time.endsWith(u' '))
        time.chop(1);
    return day.toString(Qt::ISODate) + time.toString();
}

} // namespace exam
