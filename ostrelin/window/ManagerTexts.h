/*
 * Holds every text of the teachers' window as inline constants, so each file that includes this
 * one shares a single definition. Texts with %1, %2 and %3 are filled in with QString::arg where
 * they are used. In a label ending in (&X), the letter after the ampersand is the keyboard
 * accelerator that Qt underlines.
 */
#pragma once
// Every text of the teachers' window, in one place.
#include "ostrelin/Import.h"

#include <QString>
#include <QStringList>

namespace ostrelin::texts {

// Every message box uses this as its caption, and so does the progress dialog of long work.
inline const QString WindowTitle = QStringLiteral("考核管理");
inline const QString ConfirmQuit = QStringLiteral("要退出考核管理吗？");
inline const QString BannerSubtitle = QStringLiteral("Exam management");

// The names of the four tabs of the window.
inline const QString GradesTab = QStringLiteral("成绩");
inline const QString StudentsTab = QStringLiteral("考生");
inline const QString BanksTab = QStringLiteral("题库");
inline const QString DatabaseTab = QStringLiteral("数据库");

// 成绩
inline const QString DateRange = QStringLiteral("考试日期");
inline const QString DateTo = QStringLiteral("至");
inline const QString StudentIdFilter = QStringLiteral("学号");
inline const QString NameFilter = QStringLiteral("姓名");
// The same words as the two filter texts above, but with the accelerator letters N and M for the
// labels of the input fields.
inline const QString StudentIdLabel = QStringLiteral("学号(&N)");
inline const QString NameLabel = QStringLiteral("姓名(&M)");
inline const QString ClearFilter = QStringLiteral("清除条件(&C)");
inline const QString Refresh = QStringLiteral("刷新(&R)");
inline const QString ExportCsv = QStringLiteral("导出 CSV(&E)");
inline const QString ExportPdf = QStringLiteral("导出 PDF(&F)");
inline const QString PrintPreview = QStringLiteral("打印预览(&P)");
// Under the table: count, mean and highest total of the rows shown, then the journal's;
// under the printed report's last row: the same of the rows printed.
inline const QString Summary = QStringLiteral("显示 %1");
// Shown while the results are read on their own thread. ResultsNotRead replaces it when a reading
// failed, and stays until 刷新 is pressed.
inline const QString ReadingResults = QStringLiteral("正在读取成绩…");
inline const QString ResultsNotRead = QStringLiteral("成绩没有读出，请点击“刷新”再试。");
// The printed counterpart of Summary, filled with the figures of the printed rows.
inline const QString ReportSummary = QStringLiteral("共 %1");
// Starts with an ideographic space so that it reads apart when it is appended to the summary. %1
// is the number of shown results still held in the journal.
inline const QString SummaryPending = QStringLiteral("　（其中 %1 条暂存在本机日志中，尚未交入数据库）");
inline const QString PendingMark = QStringLiteral("（未交入数据库）");
inline const QString PendingTip = QStringLiteral("这条成绩暂存在本机日志中，数据库能写入时会自动补交。");
// Before the student number of a result delivered from a journal; its tooltip says
// when and where it was written and why the database did not take it then.
inline const QString JournalMarker = QStringLiteral("※ ");
// The printed report marks a result still in the journal with an asterisk after its date. On
// screen, PendingMark and PendingTip do that work.
inline const QString ReportPendingNote = QStringLiteral("（日期后带 * 的成绩暂存在本机日志中，尚未交入数据库）");
// %1 is the number of results, %2 the number of pages, %3 the file path.
inline const QString PdfWritten = QStringLiteral("已把 %1 条成绩写成 PDF（%2 页）：%3");
inline const QString PdfCancelled = QStringLiteral("已取消，没有生成 PDF 文件。");
// %1 is the path and %2 the library's error. The error follows a full-width colon, so
// splitLibraryText moves it into the smaller detail line of the warning when it starts with a
// Latin letter.
inline const QString PdfFailed = QStringLiteral("不能写 PDF 文件“%1”：%2");

// 考生 and 题库
inline const QString Add = QStringLiteral("添加(&A)");
inline const QString Edit = QStringLiteral("修改(&M)");
inline const QString Delete = QStringLiteral("删除(&D)");
inline const QString ImportCsv = QStringLiteral("导入 CSV(&I)");
inline const QString NewPassword = QStringLiteral("换新密码(&N)");
inline const QString NewPasswordsAll = QStringLiteral("全部换新密码");
inline const QString LoginSlips = QStringLiteral("打印登录条(&L)");
inline const QString PrintSlipsNow = QStringLiteral("要现在打印这些考生的登录条吗？");
inline const QString RandomPassword = QStringLiteral("随机密码");
inline const QString JudgeBank = QStringLiteral("判断题");
inline const QString SelectBank = QStringLiteral("选择题");
// A bank's size against the least a paper draws.
inline const QString BankSize = QStringLiteral("%1：%2 道（每份试卷抽 %3 道）");
inline const QString BankTooSmall = QStringLiteral("%1只有 %2 道，少于每份试卷要抽的 %3 道，考试无法出这一部分的题！");
inline const QString StudentCount = QStringLiteral("共 %1 名考生");
// The order of these headings is the order of the columns in the table and in an import.
inline const QStringList StudentHeadings = {QStringLiteral("学号"), QStringLiteral("姓名"), QStringLiteral("考试密码")};
inline const QStringList JudgeHeadings = {QStringLiteral("编号"), QStringLiteral("科目"), QStringLiteral("题目"),
                                          QStringLiteral("答案")};
inline const QStringList SelectHeadings = {QStringLiteral("编号"),  QStringLiteral("科目"),  QStringLiteral("题目"),
                                           QStringLiteral("选项A"), QStringLiteral("选项B"), QStringLiteral("选项C"),
                                           QStringLiteral("选项D"), QStringLiteral("答案")};
// Picks the headings an import of this kind expects. The switch has no default, so compilers can
// warn about a kind added later. Select breaks out of the switch to the return that follows it, so
// any value not listed also gets the choice headings.
inline QStringList headingsOf(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Students:
        return StudentHeadings;
    case ImportKind::Judge:
        return JudgeHeadings;
    case ImportKind::Select:
        break;
    }
    return SelectHeadings;
}
// Each starts with the digit that is stored as the answer, followed by its meaning.
inline const QString JudgeTrue = QStringLiteral("1 正确");
inline const QString JudgeFalse = QStringLiteral("0 错误");
inline const QString AddTitle = QStringLiteral("添加");
inline const QString EditTitle = QStringLiteral("修改");
inline const QString Ok = QStringLiteral("确定");
inline const QString Cancel = QStringLiteral("取消");
inline const QString NothingChosen = QStringLiteral("请先在表格中选中一行。");
inline const QString ConfirmDeleteStudent = QStringLiteral("确定要删除考生 %1 吗？");
inline const QString ConfirmDeleteStudents = QStringLiteral("确定要删除选中的 %1 名考生吗？");
// %1 is the student number and %2 the name. AndMoreStudents counts the students left out of a list
// in a confirmation.
inline const QString StudentNamed = QStringLiteral("%1 %2");
inline const QString AndMoreStudents = QStringLiteral("……另外 %1 名");
inline const QString SearchLabel = QStringLiteral("查找(&S)");
inline const QString SearchStudents = QStringLiteral("学号或姓名的一部分");
inline const QString LoginSlipsPdf = QStringLiteral("登录条存为 PDF(&F)");
inline const QString SlipsPdfWritten = QStringLiteral("已把 %1 名考生的登录条写成 PDF（%2 页）：%3");
inline const QString StudentsHaveResults = QStringLiteral("他们已有 %1 条成绩，成绩会保留，但不再显示姓名。");
inline const QString ConfirmDeleteQuestions = QStringLiteral("确定要删除选中的 %1 道题吗？");
inline const QString ConfirmNewPasswords = QStringLiteral("确定要给 %1 名考生换新的考试密码吗？旧密码将不能再登录。");
inline const QString ConfirmAllPasswords = QStringLiteral("确定要给全部考生换新的考试密码吗？旧密码将不能再登录。");
// %1 is the student and %2 the number of results that stay under the old number.
inline const QString RenamedWithResults =
    QStringLiteral("考生“%1”已有 %2 条成绩，成绩记在原学号下；改了学号后这些成绩不再显示该考生的姓名。确定要改吗？");
inline const QString NumberKept = QStringLiteral("学号没有改；改回原来的学号后再按确定，其余的修改就会保存。");
inline const QString CsvFilter = QStringLiteral("CSV 文件 (*.csv)");
inline const QString PdfFilter = QStringLiteral("PDF 文件 (*.pdf)");
// The results as CSV, in the two forms the command line writes as well.
inline const QString CsvTableFilter = QStringLiteral("成绩表 CSV，与表格的列相同，即 ostrelin export --table (*.csv)");
// Both filters end in (*.csv), so the file dialog lists the same files with either one. Only the
// description tells the two forms apart.
inline const QString CsvStoredFilter = QStringLiteral("tblGrade 原样 CSV，即 ostrelin export (*.csv)");
// The default file names offered in save dialogs.
inline const QString ResultsFileName = QStringLiteral("成绩");
inline const QString StudentsFileName = QStringLiteral("考生");
inline const QString SlipsFileName = QStringLiteral("登录条");
inline const QString ChooseImport = QStringLiteral("选择要导入的 CSV 文件");
inline const QString ChooseExport = QStringLiteral("导出到");
// %1 is the file and %2 the reason it could not be read.
inline const QString CannotRead = QStringLiteral("读不了文件“%1”：%2。");

// Long work
inline const QString Importing = QStringLiteral("正在导入……");
// The labels of the progress dialogs that LongWork shows.
inline const QString Working = QStringLiteral("正在处理……");
inline const QString WritingPdf = QStringLiteral("正在生成 PDF……");
inline const QString BackingUp = QStringLiteral("正在备份……");
inline const QString Restoring = QStringLiteral("正在恢复……");

// 数据库
inline const QString DatabaseFile = QStringLiteral("数据库文件：");
inline const QString DatabaseServer = QStringLiteral("考试数据库服务器：");
// The four counts, in order: students, judgement questions, choice questions, results.
inline const QString DatabaseOpen = QStringLiteral("数据库正常。考生 %1 名，判断题 %2 道，选择题 %3 道，成绩 %4 条。");
inline const QString PendingInJournal = QStringLiteral("本机日志中还有 %1 条成绩尚未交入数据库。");
inline const QString DeliveredFromJournal = QStringLiteral("打开时已把本机日志中暂存的 %1 条成绩交入数据库。");
inline const QString CreateDemo = QStringLiteral("建立示例数据库");
inline const QString CreateEmpty = QStringLiteral("建立空数据库");
inline const QString BackUp = QStringLiteral("备份到文件(&B)…");
inline const QString Restore = QStringLiteral("从备份恢复(&S)…");
inline const QString ChangeTeacherPassword = QStringLiteral("修改教师密码…");
inline const QString ConfirmCreate =
    QStringLiteral("要建立新的考试数据库吗？现在的数据库不会删除，会先改名另存为 .bak 备份；教师密码不变。");
// %1 is the backup file and %2 where the current database is copied first. The \n puts the second
// sentence on a line of its own.
inline const QString ConfirmRestore =
    QStringLiteral("要用备份“%1”替换数据库里的全部考生、题目和成绩吗？\n现在的数据库会先备份到 %2。教师密码不变。");
inline const QString ChooseBackup = QStringLiteral("备份到文件");
inline const QString ChooseRestore = QStringLiteral("选择备份文件");
// The first filter shows database files and .bak safety copies; the second lets any file be
// chosen.
inline const QStringList BackupFilters = {QStringLiteral("考试数据库备份 (*.mdb *.bak)"), QStringLiteral("所有文件 (*)")};
// Shown where the window cannot create the database itself. It points to the command-line init,
// which also sets the teacher password.
inline const QString MakeDatabaseOnTerminal =
    QStringLiteral("请在终端运行 ostrelin init 建立考试数据库（同时设定教师密码），或用 ostrelin init --force 重建（原来的文件会先另存为 .bak 备份）。");
inline const QString NoTeacherPasswordToKeep =
    QStringLiteral("没有建立：现在的数据库里读不到教师密码，新数据库无法沿用它。请在终端运行 ostrelin init --force。");
// Used when the context's connection is null and there is no problem text to show.
inline const QString NoDatabase = QStringLiteral("还没有可用的考试数据库。请在“数据库”页建立一个，或从备份恢复。");
// %1 is the context's problem(). After the full-width colon, a reason from the library starting
// with a Latin letter goes into the box's detail.
inline const QString DatabaseProblem = QStringLiteral("考试数据库打不开：%1");

} // namespace ostrelin::texts
