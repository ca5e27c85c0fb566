// Qt's own texts in Chinese whatever the computer's language: after the program loads
// Qt's translations, the standard buttons, the file dialog and the calendar speak
// Chinese like the rest of the program.
#include "platform/QtTranslations.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

class TestQtTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // As on a computer set to English (CTest also sets LANG=en_US.UTF-8).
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
        // Its labels and the headings of its file list, and the locale it formats with.
        QStringList texts2;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            texts2 << label->text();
        for (const QHeaderView *header : dialog.findChildren<QHeaderView *>())
            for (int section = 0; section < header->count(); ++section)
                texts2 << header->model()->headerData(section, Qt::Horizontal).toString();
        QVERIFY2(texts2.contains(QStringLiteral("文件名称(&N)：")) && texts2.contains(QStringLiteral("修改日期")),
                 qPrintable(texts2.join(u'|')));
        for (const QString &text : std::as_const(texts2)) {
            const bool latinWord = text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")));
            QVERIFY2(!latinWord, qPrintable(text));
        }
        QCOMPARE(dialog.locale().name(), QStringLiteral("zh_CN"));
    }

    // The times and sizes of its file list are written by the program's locale too, not
    // the computer's ("12/13/26 10:16 AM" on a computer set to English).
    void fileDialogListsFilesInChinese()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("成绩.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("t"), folder.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::formatFilesByDefaultLocale(dialog);
        dialog.show();
        QAbstractItemModel *shown = dialog.proxyModel();
        QVERIFY(shown);
        auto *files = qobject_cast<QFileSystemModel *>(dialog.proxyModel()->sourceModel());
        QVERIFY(files);
        const QModelIndex root = dialog.proxyModel()->mapFromSource(files->index(folder.path()));
        QVERIFY(QTest::qWaitFor([&] { return shown->rowCount(root) == 1; }, 5000));
        const QString modified = shown->index(0, 3, root).data().toString();
        const QDateTime written = QFileInfo(file).lastModified();
        QCOMPARE(modified, QLocale(QLocale::Chinese, QLocale::China).toString(written, QLocale::ShortFormat));
        QVERIFY2(!modified.contains(QStringLiteral("AM")) && !modified.contains(QStringLiteral("PM")), qPrintable(modified));
        QCOMPARE(shown->index(0, 1, root).data().toString(), QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(2048));
    }

    // The test runs as on a computer set to English (its CTest environment sets LANG).
    void systemIsEnglish()
    {
        if (qEnvironmentVariable("LANG") != QLatin1String("en_US.UTF-8"))
            QSKIP("run by CTest, which sets LANG=en_US.UTF-8");
        QCOMPARE(QLocale::system().language(), QLocale::English);
        QCOMPARE(QLocale().language(), QLocale::Chinese);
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
