// Qt's own texts in Chinese whatever the computer's language: after the program loads
// Qt's translations, the standard buttons, the file dialog and the calendar speak
// Chinese like the rest of the program.
#include "QtTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As on a computer set to English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(platform::installQtTranslations(*qApp),
                 "Qt's Chinese translations are missing (scripts/install-deps.sh installs qt6-translations-l10n)");
    }

    void standardButtons()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QVERIFY(box.button(QDialogButtonBox::Save)->text().contains(QStringLiteral("保存")));
    }

    void fileDialog()
    {
        QFileDialog dialog(nullptr, QStringLiteral("t"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList texts;
        for (const QPushButton *button : dialog.findChildren<QPushButton *>())
            texts << button->text();
        QVERIFY2(texts.contains(QStringLiteral("保存(&S)")) || texts.contains(QStringLiteral("保存")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("取消")), qPrintable(texts.join(u'|')));
    }

    void calendar()
    {
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 3, 2));
        QStringList texts;
        for (const QToolButton *button : calendar.findChildren<QToolButton *>())
            texts << button->text();
        QVERIFY2(texts.contains(QStringLiteral("三月")), qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
