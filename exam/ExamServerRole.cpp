#include "ExamServerRole.h"

#include "ExamBackend.h"
#include "ExamConnection.h"
#include "ExamSchema.h"
#include "ExamSittings.h"
#include "ExamStatements.h"
#include "GradingTexts.h"

#include <QStringList>

namespace exam {

namespace {

// A text as an element of a PostgreSQL array literal: quoted, its quotes and
// backslashes escaped, so that any answer a journal line holds arrives as one text.
QString arrayText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    escaped.replace(QChar(u'\0'), QChar(0xFFFD));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString arrayLiteral(const QStringList &elements)
{
    return QLatin1Char('{') + elements.join(QLatin1Char(',')) + QLatin1Char('}');
}

// A fixed text written into a function's body as a single-quoted literal: quotes
// doubled, and a NUL (which would end the statement early) replaced by U+FFFD.
QString sqlTextLiteral(const QString &text)
{
    QString body = text;
    body.replace(QLatin1Char('\''), QLatin1String("''"));
    body.replace(QChar(u'\0'), QChar(0xFFFD));
    return QLatin1Char('\'') + body + QLatin1Char('\'');
}

// A list of texts written into a function's body: ARRAY['…', '…'].
QString sqlTextArray(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << sqlTextLiteral(text);
    return QStringLiteral("array[%1]").arg(quoted.join(QStringLiteral(", ")));
}

QString sqlNumberArray(const double *values, int count)
{
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << formatNumber(values[i]);
    return QStringLiteral("array[%1]::double precision[]").arg(numbers.join(QStringLiteral(", ")));
}

// The exam functions, made with the rights of the role that runs this (the owner).
// Every one runs with the owner's rights and with `schema` then pg_temp as its only
// search path, so that no object an exam computer makes can stand in for a table.
QStringList functionDefinitions(const QString &schema)
{
    const QString header = QStringLiteral("security definer set search_path = %1, pg_temp").arg(schema);
    QStringList before, after;
    for (const gradingtexts::RemarkSection &section : gradingtexts::RemarkSections) {
        before << section.before;
        after << section.after;
    }
    QStringList definitions;
    // The login: the stored password is compared here and never returned.
    definitions << QStringLiteral(
        "create or replace function pellinor_check_login(p_number text, p_password text) "
        "returns table(outcome text, student_number text, student_name text) "
        "language plpgsql stable %1 as $body$ "
        "declare v_student record; "
        "begin "
        "  select s.Student_Id::text as number, s.StudentName::text as name, s.TestPassword::text as password "
        "    into v_student from tblStudent s where s.Student_Id = p_number::citext limit 1; "
        "  if not found then "
        "    return query select 'unknown'::text, null::text, null::text; "
        "  elsif v_student.password is null or v_student.password <> p_password then "
        "    return query select 'wrong'::text, null::text, null::text; "
        "  else "
        "    return query select 'accepted'::text, v_student.number, v_student.name; "
        "  end if; "
        "end $body$").arg(header);
    // The banks in key order, without their Result column.
    definitions << QStringLiteral(
        "create or replace function pellinor_judge_bank(p_subject text) "
        "returns table(SubjectJudge_Id bigint, content text) "
        "language sql stable %1 as $body$ "
        "select j.SubjectJudge_Id::bigint, j.content::text from tblSubjectJudge j "
        "where j.Subject_Id = p_subject order by j.SubjectJudge_Id $body$").arg(header);
    definitions << QStringLiteral(
        "create or replace function pellinor_select_bank(p_subject text) "
        "returns table(SubjectSelect_Id bigint, content text, OptionA text, OptionB text, OptionC text, "
        "OptionD text) "
        "language sql stable %1 as $body$ "
        "select q.SubjectSelect_Id::bigint, q.content::text, q.OptionA::text, q.OptionB::text, q.OptionC::text, "
        "q.OptionD::text from tblSubjectSelect q "
        "where q.Subject_Id = p_subject order by q.SubjectSelect_Id $body$").arg(header);
    // The start of a sitting, for a known student; a second start of one id changes nothing.
    definitions << QStringLiteral(
        "create or replace function pellinor_start_sitting(p_sitting text, p_student text, p_computer text) "
        "returns void language plpgsql volatile %1 as $body$ "
        "declare v_student text; "
        "begin "
        "  if p_sitting is null or char_length(p_sitting) not between 1 and 64 then "
        "    raise exception 'a sitting needs an id of 1 to 64 characters' using errcode = '22023'; "
        "  end if; "
        "  select s.Student_Id::text into v_student from tblStudent s where s.Student_Id = p_student::citext; "
        "  if not found then "
        "    raise exception 'no student has the number %', p_student using errcode = '22023'; "
        "  end if; "
        "  insert into tblSitting(Sitting_Id, Student_Id, Computer, Started) "
        "    values(p_sitting, v_student, left(coalesce(p_computer, ''), 100), "
        "           to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')) "
        "    on conflict (Sitting_Id) do nothing; "
        "end $body$").arg(header);
    // The hand-in. A sheet delivered from a journal carries its mark (when and on which
    // computer it was written, why it was not stored then: for the teacher, as
    // ResultJournal.h keeps it); a hand-in as it happens carries none.
    // Under the day keys' lock (the same the program's own writes take):
    // a sitting already stored returns its key and stores nothing; otherwise the
    // student, the date, the seven sections and the answers are checked, the answers
    // graded against the bank, and the row, its answers and the sitting's id stored.
    // The key of the day is made as MakeDailyKey makes it (ExamResults.h).
    definitions << QStringLiteral(
        "create or replace function pellinor_hand_in(p_sitting text, p_student text, p_date date, "
        "p_sections double precision[], p_judge_ids bigint[], p_judge_answers text[], "
        "p_choice_ids bigint[], p_choice_answers text[], p_written text, p_computer text, p_reason text) "
        "returns table(grade_key text) "
        "language plpgsql volatile %1 set extra_float_digits = 1 as $body$ "
        "declare "
        "  v_full constant double precision[] := %2; "
        "  v_before constant text[] := %3; "
        "  v_after constant text[] := %4; "
        "  v_key text; v_student text; v_row record; v_question record; "
        "  v_sequence integer := 1; v_judge_right integer := 0; v_choice_right integer := 0; "
        "  v_scores double precision[]; v_total double precision := 0; v_remark text := ''; "
        "  v_correct integer; i integer; "
        "begin "
        "  if p_sitting is null or char_length(p_sitting) not between 1 and 64 then "
        "    raise exception 'a hand-in needs the sitting id (1 to 64 characters)' using errcode = '22023'; "
        "  end if; "
        "  perform pg_advisory_xact_lock(%5); "
        "  select d.Grade_Id::text into v_key from tblJournalDelivery d where d.Journal_Id = p_sitting; "
        "  if found then "
        "    return query select v_key; "
        "    return; "
        "  end if; "
        "  select s.Student_Id::text into v_student from tblStudent s where s.Student_Id = p_student::citext; "
        "  if not found then "
        "    raise exception 'no student has the number %', p_student using errcode = '22023'; "
        "  end if; "
        "  if p_date is null or p_date > current_date or p_date < date '2000-01-01' then "
        "    raise exception 'the exam date % is not a day of an exam', p_date using errcode = '22023'; "
        "  end if; "
        "  if p_sections is null or array_ndims(p_sections) <> 1 or array_length(p_sections, 1) <> 7 then "
        "    raise exception 'a hand-in takes the seven assembly section scores' using errcode = '22023'; "
        "  end if; "
        "  for i in 1 .. 7 loop "
        "    if p_sections[i] is null or not (p_sections[i] >= 0 and p_sections[i] <= v_full[i]) then "
        "      raise exception 'section % scores % of %', i, p_sections[i], v_full[i] using errcode = '22023'; "
        "    end if; "
        "  end loop; "
        "  if coalesce(array_length(p_judge_ids, 1), 0) <> coalesce(array_length(p_judge_answers, 1), 0) "
        "     or coalesce(array_length(p_judge_ids, 1), 0) > %6 "
        "     or coalesce(array_length(p_choice_ids, 1), 0) <> coalesce(array_length(p_choice_answers, 1), 0) "
        "     or coalesce(array_length(p_choice_ids, 1), 0) > %7 then "
        "    raise exception 'the answers do not fit the paper' using errcode = '22023'; "
        "  end if; "
        "  if exists (select 1 from unnest(p_judge_ids) k group by k having count(*) > 1) "
        "     or exists (select 1 from unnest(p_choice_ids) k group by k having count(*) > 1) then "
        "    raise exception 'a question stands twice on the paper' using errcode = '22023'; "
        "  end if; "
        "  if exists (select 1 from unnest(p_judge_answers) a where a is null or a not in ('', '0', '1')) "
        "     or exists (select 1 from unnest(p_choice_answers) a "
        "                where a is null or a not in ('', 'A', 'B', 'C', 'D')) then "
        "    raise exception 'an answer is not one the paper offers' using errcode = '22023'; "
        "  end if; "
        "  if exists (select 1 from unnest(p_judge_ids) k where k is null "
        "             or not exists (select 1 from tblSubjectJudge j where j.SubjectJudge_Id = k)) "
        "     or exists (select 1 from unnest(p_choice_ids) k where k is null "
        "             or not exists (select 1 from tblSubjectSelect q where q.SubjectSelect_Id = k)) then "
        "    raise exception 'a question is not in the bank' using errcode = '22023'; "
        "  end if; "
        "  for v_row in select g.Grade_Id::text as k from tblGrade g where g.Test_Date = p_date "
        "               order by char_length(g.Grade_Id), g.Grade_Id loop "
        "    exit when case when substr(v_row.k, 15) ~ '^[0-9]{1,9}$' "
        "                   then substr(v_row.k, 15)::integer <> v_sequence else true end; "
        "    v_sequence := v_sequence + 1; "
        "  end loop; "
        "  v_key := 'CJ-' || to_char(p_date, 'YYYY-MM-DD') || '-' || v_sequence; "
        "  delete from tblGradeAnswer a where a.Grade_Id = v_key; "
        "  for i in 1 .. coalesce(array_length(p_judge_ids, 1), 0) loop "
        "    select j.content::text as content, trim(j.Result::text) as right_answer into v_question "
        "      from tblSubjectJudge j where j.SubjectJudge_Id = p_judge_ids[i]; "
        "    v_correct := case when p_judge_answers[i] <> '' and p_judge_answers[i] = v_question.right_answer "
        "                      then 1 else 0 end; "
        "    v_judge_right := v_judge_right + v_correct; "
        "    insert into tblGradeAnswer(Grade_Id, Kind, Position, Question_Id, Content, Answer, RightAnswer, Correct) "
        "      values(v_key, 'judge', i, p_judge_ids[i], v_question.content, p_judge_answers[i], "
        "             v_question.right_answer, v_correct); "
        "  end loop; "
        "  for i in 1 .. coalesce(array_length(p_choice_ids, 1), 0) loop "
        "    select q.content::text as content, q.OptionA::text as a, q.OptionB::text as b, q.OptionC::text as c, "
        "           q.OptionD::text as d, trim(q.Result::text) as right_answer into v_question "
        "      from tblSubjectSelect q where q.SubjectSelect_Id = p_choice_ids[i]; "
        "    v_correct := case when p_choice_answers[i] <> '' and p_choice_answers[i] = v_question.right_answer "
        "                      then 1 else 0 end; "
        "    v_choice_right := v_choice_right + v_correct; "
        "    insert into tblGradeAnswer(Grade_Id, Kind, Position, Question_Id, Content, OptionA, OptionB, OptionC, "
        "                               OptionD, Answer, RightAnswer, Correct) "
        "      values(v_key, 'choice', i, p_choice_ids[i], v_question.content, v_question.a, v_question.b, "
        "             v_question.c, v_question.d, p_choice_answers[i], v_question.right_answer, v_correct); "
        "  end loop; "
        "  v_scores := p_sections || array[%8 * v_judge_right, %9 * v_choice_right]::double precision[]; "
        "  for i in 1 .. 9 loop "
        "    v_total := v_total + (v_scores[i] + 0); "
        "    v_remark := v_remark || v_before[i] || (v_scores[i] + 0)::text || v_after[i]; "
        "  end loop; "
        "  insert into tblGrade(Grade_Id, Student_Id, ExamPaper_Id, Test_Date, ExamPaperSumGrade, TestSumGrade, Remark) "
        "    values(v_key, v_student, '01', p_date, %10, v_total, v_remark); "
        "  update tblJournalDelivery d set Written = null, Computer = null, Reason = null "
        "    where d.Grade_Id = v_key and d.Written is not null; "
        "  insert into tblJournalDelivery(Journal_Id, Grade_Id, Written, Computer, Reason) "
        "    values(p_sitting, v_key, left(p_written, 40), left(p_computer, 100), left(p_reason, 1000)); "
        "  return query select v_key; "
        "end $body$")
                       .arg(header, sqlNumberArray(SectionFullMarks.data(), AssemblySectionCount),
                            sqlTextArray(before), sqlTextArray(after), QString::number(kServerDailyKeyLock),
                            QString::number(JudgeQuestionCount), QString::number(SelectQuestionCount),
                            formatNumber(PointsPerJudge), formatNumber(PointsPerChoice))
                       .arg(formatNumber(TotalScore(SectionFullMarks)));
    return definitions;
}

const QStringList kFunctionSignatures{
    QStringLiteral("pellinor_check_login(text, text)"),
    QStringLiteral("pellinor_judge_bank(text)"),
    QStringLiteral("pellinor_select_bank(text)"),
    QStringLiteral("pellinor_start_sitting(text, text, text)"),
    QString::fromLatin1(kHandInSignature),
};

} // namespace

bool installExamRole(ExamConnection &db, const QString &rolePassword, QString *error)
{
    // Inside a caller's transaction (init making the tables) the caller commits or
    // rolls back; otherwise the role comes in a transaction of its own.
    const bool ownTransaction = !db.inTransaction();
    auto fail = [&](const QString &why) {
        if (ownTransaction)
            db.execute(QStringLiteral("rollback"));
        if (error)
            *error = why;
        return false;
    };
    if (!db.isServer())
        return fail(QStringLiteral("the exam role exists only on a server"));
    ExamCursor place = db.openCursor(QStringLiteral("select quote_ident(current_schema()) as s, "
                                                    "quote_ident(current_database()) as d"));
    if (!place.isOpen() || place.eof())
        return fail(place.error());
    const QString schema = place.value(QStringLiteral("s")).toString();
    const QString database = place.value(QStringLiteral("d")).toString();
    const QString role = QString::fromLatin1(kExamRoleName);

    SqlOutcome step = ownTransaction ? db.execute(QStringLiteral("begin")) : SqlOutcome();
    if (!step.ok())
        return fail(step.message);
    // The role first, so that its rights can be given; the password travels as a
    // quoted literal made by the server itself (a role's password cannot be bound).
    ExamCursor exists = db.openCursor(
        QStringLiteral("select rolsuper or rolreplication or rolbypassrls as mighty from pg_roles where rolname = ?"),
        {role});
    if (!exists.isOpen())
        return fail(exists.error());
    const bool made = !exists.eof();
    // A role of that name with powers beyond any table's rights cannot be the exam
    // computers' (and only a superuser could take them away).
    if (made && exists.value(QStringLiteral("mighty")).toBool())
        return fail(QStringLiteral("the role %1 is a superuser, or may replicate or bypass row security; "
                                   "a database superuser must drop it or take that away first")
                        .arg(role));
    ExamCursor statement = db.openCursor(
        QStringLiteral("select format(?, ?::text, ?::text) as sql"),
        {made ? QStringLiteral("alter role %I with login nocreatedb nocreaterole noinherit password %L")
              : QStringLiteral("create role %I with login nocreatedb nocreaterole noinherit password %L"),
         role, rolePassword});
    if (!statement.isOpen())
        return fail(statement.error());
    QStringList steps{statement.value(QStringLiteral("sql")).toString()};
    steps << QStringLiteral("create table if not exists tblJournalDelivery("
                            "Journal_Id text not null primary key, Grade_Id text not null)")
          << QStringLiteral("alter table tblJournalDelivery add column if not exists Written text")
          << QStringLiteral("alter table tblJournalDelivery add column if not exists Computer text")
          << QStringLiteral("alter table tblJournalDelivery add column if not exists Reason text")
          << gradeAnswerTableDefinition() << sittingTableDefinition(true)
          // Made anew rather than replaced: a server set up earlier has a hand-in that
          // returned the scores, and a function's result type cannot be replaced.
          << QStringLiteral("drop function if exists %1").arg(QString::fromLatin1(kHandInSignature))
          << functionDefinitions(schema);
    // Whatever the role may have been given before is taken back: it reaches the data
    // only through the functions below.
    steps << QStringLiteral("revoke all on all tables in schema %1 from %2").arg(schema, role)
          << QStringLiteral("revoke all on all sequences in schema %1 from %2").arg(schema, role)
          << QStringLiteral("revoke create on schema %1 from %2").arg(schema, role)
          << QStringLiteral("grant usage on schema %1 to %2").arg(schema, role)
          << QStringLiteral("grant connect on database %1 to %2").arg(database, role);
    for (const QString &function : kFunctionSignatures)
        steps << QStringLiteral("revoke all on function %1 from public").arg(function)
              << QStringLiteral("grant execute on function %1 to %2").arg(function, role);
    for (const QString &sql : std::as_const(steps)) {
        step = db.execute(sql);
        if (!step.ok())
            return fail(step.message);
    }
    if (ownTransaction && !(step = db.execute(QStringLiteral("commit"))).ok())
        return fail(step.message);
    return true;
}

ServerHandIn handInOnServer(ExamConnection &db, const ExamResult &result, const JournalMark &mark)
{
    QStringList sections, judgeIds, judgeAnswers, choiceIds, choiceAnswers;
    for (int i = 0; i < AssemblySectionCount; ++i)
        sections << formatNumber(result.sections[size_t(i)]);
    for (const DrawnQuestion &question : result.judge) {
        judgeIds << QString::number(question.key.toLongLong());
        judgeAnswers << arrayText(question.answer);
    }
    for (const DrawnQuestion &question : result.choice) {
        choiceIds << QString::number(question.key.toLongLong());
        choiceAnswers << arrayText(question.answer);
    }
    ServerHandIn handIn;
    ExamCursor stored = db.openCursor(
        QStringLiteral("select * from pellinor_hand_in(?, ?, ?::date, ?::double precision[], ?::bigint[], ?::text[], "
                       "?::bigint[], ?::text[], ?::text, ?::text, ?::text)"),
        {result.id, result.studentId, result.date, arrayLiteral(sections), arrayLiteral(judgeIds),
         arrayLiteral(judgeAnswers), arrayLiteral(choiceIds), arrayLiteral(choiceAnswers),
         mark.isEmpty() ? QVariant() : QVariant(mark.written.toUTC().toString(Qt::ISODateWithMs)),
         mark.isEmpty() ? QVariant() : QVariant(mark.computer), mark.isEmpty() ? QVariant() : QVariant(mark.reason)});
    if (!stored.isOpen() || stored.eof()) {
        handIn.error = stored.isOpen() ? QStringLiteral("the hand-in returned nothing") : stored.error();
        handIn.unreachable = stored.problem() == SqlProblem::Unavailable || stored.problem() == SqlProblem::Busy;
        return handIn;
    }
    handIn.gradeId = stored.value(QStringLiteral("grade_key")).toString();
    return handIn;
}

} // namespace exam
