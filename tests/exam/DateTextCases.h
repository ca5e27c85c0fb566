#pragma once
// The date texts every reader of the exam's dates must read alike (DateText.h): the
// text as a tool may have written it, the day it names ("" for none), and the text
// the file keeps (the day respelt, a time of day kept as written).
#include <QTest>

inline void addDateTextCases()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("stored");
    QTest::newRow("dashes") << "2003-11-03" << "2003-11-03" << "2003-11-03";
    QTest::newRow("slashes") << "2003/11/03" << "2003-11-03" << "2003-11-03";
    QTest::newRow("dots") << "2003.11.03" << "2003-11-03" << "2003-11-03";
    QTest::newRow("slashes-short") << "2003/11/3" << "2003-11-03" << "2003-11-03";
    QTest::newRow("dots-short") << "2003.1.3" << "2003-01-03" << "2003-01-03";
    QTest::newRow("blanks-around") << "  2003-11-03 " << "2003-11-03" << "2003-11-03";
    QTest::newRow("with-time-of-day") << "2003-11-03 10:15:00" << "2003-11-03" << "2003-11-03 10:15:00";
    QTest::newRow("with-time-no-seconds") << "2003/11/03 9:05" << "2003-11-03" << "2003-11-03 9:05";
    QTest::newRow("iso-with-t") << "2003-11-03T10:15:00" << "2003-11-03" << "2003-11-03T10:15:00";
    QTest::newRow("iso-fraction-and-zone") << "2003-11-03T10:15:00.250+08:00" << "2003-11-03" << "2003-11-03T10:15:00.250+08:00";
    QTest::newRow("mixed-separators") << "2003-11/03" << "" << "2003-11/03";
    QTest::newRow("day-first") << "03/11/2003" << "" << "03/11/2003";
    QTest::newRow("two-digit-year") << "03-11-03" << "" << "03-11-03";
    QTest::newRow("no-such-day") << "2003-02-30" << "" << "2003-02-30";
    QTest::newRow("month-thirteen") << "2003-13-01" << "" << "2003-13-01";
    QTest::newRow("date-then-words") << "2003-11-03 banana" << "" << "2003-11-03 banana";
    QTest::newRow("date-then-bare-number") << "2003-11-03 10" << "" << "2003-11-03 10";
    QTest::newRow("time-past-midnight") << "2003/11/3 25:99" << "" << "2003/11/3 25:99";
    QTest::newRow("minutes-past-the-hour") << "2003-11-03 10:60" << "" << "2003-11-03 10:60";
    QTest::newRow("last-second-of-the-day") << "2003/11/3 23:59:60" << "2003-11-03" << "2003-11-03 23:59:60";
    QTest::newRow("chinese-date") << "2003年11月3日" << "" << "2003年11月3日";
    QTest::newRow("empty") << "" << "" << "";
}
