#include "ExamServerRole.h"

#include "ExamBackend.h"
#include "ExamConnection.h"
#include "ExamSchema.h"
#include "ExamSittings.h"
#include "ExamSession.h"
#include "ExamStatements.h"
#include "GradingTexts.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSet>
#include <QStringList>

#include <cmath>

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

// Texts an exam computer sends for the teacher to read (its host name, its claims
// about a journaled sheet): control, format and direction characters taken out, so
// that nothing it sends can hide or reorder what the teacher reads, and cut to
// `limit` characters. Cut before it is cleaned (to four times the limit, room for the
// characters taken out): a text of millions of characters costs the server no more
// than a short one.
QString cleanTextFunction()
{
    return QStringLiteral(
        "create or replace function pellinor_clean_text(p_text text, p_limit integer) returns text "
        "language sql immutable set search_path = pg_catalog as $body$ "
        "select left(regexp_replace(left(p_text, 4 * p_limit), "
        "'[\\x01-\\x1f\\x7f-\\x9f\\u00ad\\u061c\\u180e\\u200b-\\u200f\\u2028-\\u202e\\u2060-\\u206f\\ufeff\\ufff9-\\ufffb]', "
        "'', 'g'), p_limit) $body$");
}

// HMAC-SHA256 (RFC 2104) of a text's UTF-8 bytes under a key, in lower-case hex, made
// from the core's sha256() (no extension needed): what handInCode() makes on the exam
// computer with Qt. The owner's alone; the exam functions call it with its rights.
QString hmacFunction()
{
    return QStringLiteral(
        "create or replace function pellinor_hmac(p_key bytea, p_text text) returns text "
        "language plpgsql immutable strict set search_path = pg_catalog as $body$ "
        "declare v_key bytea := p_key; v_inner bytea; v_outer bytea; i integer; "
        "begin "
        "  if length(v_key) > 64 then v_key := sha256(v_key); end if; "
        "  v_key := v_key || decode(repeat('00', 64 - length(v_key)), 'hex'); "
        "  v_inner := v_key; v_outer := v_key; "
        "  for i in 0 .. 63 loop "
        "    v_inner := set_byte(v_inner, i, get_byte(v_key, i) # 54); "
        "    v_outer := set_byte(v_outer, i, get_byte(v_key, i) # 92); "
        "  end loop; "
        "  return encode(sha256(v_outer || sha256(v_inner || convert_to(p_text, 'UTF8'))), 'hex'); "
        "end $body$");
}

// The exam functions, made with the rights of the role that runs this (the owner).
// Every one runs with the owner's rights and with `schema` then pg_temp as its only
// search path, so that no object an exam computer makes can stand in for a table.
// No error text repeats more than a few characters of what it was given.
QStringList functionDefinitions(const QString &schema)
{
    // What each function relies on is set for its call, whatever the calling session
    // holds: the search path, the time zone of the server as the owner's session had it
    // when the functions were made (the sitting's day and times are the server's, not
    // the exam role's own default, which any role may change), and PL/pgSQL's checks
    // as the functions were written for.
    const QString header = QStringLiteral("security definer set search_path = %1, pg_temp set TimeZone from current "
                                          "set plpgsql.extra_errors = 'none' set plpgsql.extra_warnings = 'none'")
                               .arg(schema);
    QStringList before, after;
    for (const gradingtexts::RemarkSection &section : gradingtexts::RemarkSections) {
        before << section.before;
        after << section.after;
    }
    const QString subject = sqlTextLiteral(ExamSubjectId);
    QStringList definitions;
    definitions << cleanTextFunction() << hmacFunction();
    // The opening of a sitting, which is the login. Every attempt holds its student's
    // row (an unknown number: the one row of tblLoginGate) and waits before anything
    // is compared, right password or wrong: guesses at one number are answered one at
    // a time, a second apart, however many connections ask at once; and since a right
    // password is answered no sooner than a wrong one, a guesser who cancels the wait
    // (or sets a statement timeout) learns nothing. Only the wait is paid: a counter
    // would be undone by the guesser's own rollback. The row is held in a block that
    // is rolled back when the wait is over (what it read stays in the variables), so
    // the lock ends with the call: a caller who keeps its transaction open after a
    // login holds no student out.
    // The server draws the questions, not the exam computer: a draw the computer made
    // could be any questions it liked (the ones a student knows, or none), and the
    // hand-in could not tell. The draw is the program's (QuestionDraw.h): the page's
    // count of distinct questions of the subject, each equally likely, in random order
    // (a random sort taken from the server's strong random source, which a session's
    // setseed() does not reach); a page whose bank is smaller gets none.
    // An accepted login also returns the sitting's hand-in secret (32 bytes, 244 of them
    // random, from the server's strong random source, in hex): kept on the server in
    // tblSitting, which the exam role cannot read, and by the exam computer only in
    // memory, it is what makes a hand-in the opening program's (pellinor_hand_in).
    definitions << QStringLiteral(
        "create or replace function pellinor_open_sitting(p_number text, p_password text, p_computer text) "
        "returns table(outcome text, sitting_id text, student_number text, student_name text, "
        "hand_in_secret text) "
        "language plpgsql volatile %1 as $body$ "
        "declare v_student record; v_known boolean; v_sitting text; v_judge bigint[] := '{}'; "
        "  v_choice bigint[] := '{}'; v_secret bytea; "
        "begin "
        "  if p_number is null or p_password is null or char_length(p_number) > 64 "
        "     or char_length(p_password) > 128 then "
        "    raise exception 'a student number takes at most 64 characters, a password at most 128' "
        "      using errcode = '22023'; "
        "  end if; "
        "  begin "
        "    select s.Student_Id::text as number, s.StudentName::text as name, s.TestPassword::text as password "
        "      into v_student from tblStudent s where s.Student_Id = p_number::citext limit 1 for no key update; "
        "    v_known := found; "
        "    if not v_known then "
        "      perform 1 from tblLoginGate for update; "
        "    end if; "
        "    perform pg_sleep(%2); "
        "    raise exception using errcode = 'PLG01'; "
        "  exception when sqlstate 'PLG01' then "
        "    null; "
        "  end; "
        "  if not v_known then "
        "    return query select 'unknown'::text, null::text, null::text, null::text, null::text; "
        "    return; "
        "  end if; "
        "  if v_student.password is null or v_student.password <> p_password then "
        "    return query select 'wrong'::text, null::text, null::text, null::text, null::text; "
        "    return; "
        "  end if; "
        "  if (select count(*) from tblSitting t where t.Student_Id = v_student.number::citext "
        "      and t.Exam_Date = current_date) >= %3 then "
        "    return query select 'too-many-sittings'::text, null::text, v_student.number, v_student.name, null::text; "
        "    return; "
        "  end if; "
        "  v_sitting := gen_random_uuid()::text; "
        "  v_secret := pg_catalog.decode(pg_catalog.replace(pg_catalog.gen_random_uuid()::text "
        "              || pg_catalog.gen_random_uuid()::text, '-', ''), 'hex'); "
        "  if (select count(*) from tblSubjectJudge j where j.Subject_Id = %4) >= %5 then "
        "    v_judge := array(select j.SubjectJudge_Id::bigint from tblSubjectJudge j where j.Subject_Id = %4 "
        "                     order by gen_random_uuid() limit %5); "
        "  end if; "
        "  if (select count(*) from tblSubjectSelect q where q.Subject_Id = %4) >= %6 then "
        "    v_choice := array(select q.SubjectSelect_Id::bigint from tblSubjectSelect q where q.Subject_Id = %4 "
        "                      order by gen_random_uuid() limit %6); "
        "  end if; "
        "  insert into tblSitting(Sitting_Id, Student_Id, Computer, Started, Exam_Date, Judge_Ids, Choice_Ids, "
        "                         HandIn_Secret) "
        "    values(v_sitting, v_student.number, coalesce(pellinor_clean_text(p_computer, 100), ''), "
        "           to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'), current_date, v_judge, v_choice, v_secret); "
        "  return query select 'accepted'::text, v_sitting, v_student.number, v_student.name, "
        "    pg_catalog.encode(v_secret, 'hex'); "
        "end $body$")
                       .arg(header, QString::number(LoginWaitSeconds), QString::number(SittingsPerStudentPerDay),
                            subject, QString::number(JudgeQuestionCount), QString::number(SelectQuestionCount));
    // A sitting's questions in page order, without their right answers.
    definitions << QStringLiteral(
        "create or replace function pellinor_sitting_questions(p_sitting text) "
        "returns table(kind text, place integer, question_id bigint, content text, "
        "OptionA text, OptionB text, OptionC text, OptionD text) "
        "language sql stable %1 as $body$ "
        "select 'judge'::text, d.n::integer, d.id, j.content::text, null::text, null::text, null::text, null::text "
        "  from tblSitting t cross join lateral unnest(t.Judge_Ids) with ordinality d(id, n) "
        "  join tblSubjectJudge j on j.SubjectJudge_Id = d.id "
        "  where t.Sitting_Id = p_sitting and t.Exam_Date is not null "
        "union all "
        "select 'choice'::text, d.n::integer, d.id, q.content::text, q.OptionA::text, q.OptionB::text, "
        "       q.OptionC::text, q.OptionD::text "
        "  from tblSitting t cross join lateral unnest(t.Choice_Ids) with ordinality d(id, n) "
        "  join tblSubjectSelect q on q.SubjectSelect_Id = d.id "
        "  where t.Sitting_Id = p_sitting and t.Exam_Date is not null "
        "order by 1 desc, 2 $body$").arg(header);
    // The hand-in of a sitting the server opened, by the program that opened it. Under
    // the sitting's row lock the seven sections (reported by the exam computer: only
    // their ranges can be checked) and the answers (only to the sitting's questions,
    // each once; a question without an answer scores nothing) are checked; then the
    // sheet's code: the HMAC of its canonical text (handInText) under the sitting's
    // secret, which only the program that opened the sitting holds. A sheet without
    // it, or altered since it was made (in a journal, by the next student at that
    // computer), or a sitting opened before sittings had secrets, is refused. A
    // sitting stored already returns its key and stores nothing; otherwise the
    // answers are graded against the bank, and
    // the row, its answers and the sitting's id stored for the sitting's student on
    // the sitting's day. The day's key is made as MakeDailyKey makes it
    // (ExamResults.h), under tblGrade's lock that the program's own writes take too
    // and that the exam role cannot take. A sheet from a journal comes with what its
    // computer says of it (when written, why not stored then): kept as that claim,
    // beside what the server knows (when it received the sheet, the sitting's computer).
    definitions << QStringLiteral(
        "create or replace function pellinor_hand_in(p_sitting text, p_code text, p_sections double precision[], "
        "p_judge_ids bigint[], p_judge_answers text[], p_choice_ids bigint[], p_choice_answers text[], "
        "p_claim_written text, p_claim_reason text) "
        "returns table(grade_key text) "
        "language plpgsql volatile %1 set extra_float_digits = 1 as $body$ "
        "declare "
        "  v_full constant double precision[] := %2; "
        "  v_before constant text[] := %3; "
        "  v_after constant text[] := %4; "
        "  v_sitting record; v_key text; v_row record; v_question record; v_id bigint; v_answer text; "
        "  v_judge_ids bigint[] := coalesce(p_judge_ids, '{}'); v_judge_answers text[] := coalesce(p_judge_answers, '{}'); "
        "  v_choice_ids bigint[] := coalesce(p_choice_ids, '{}'); v_choice_answers text[] := coalesce(p_choice_answers, '{}'); "
        "  v_claimed boolean := p_claim_written is not null or p_claim_reason is not null; "
        "  v_sequence integer := 1; v_judge_right integer := 0; v_choice_right integer := 0; "
        "  v_scores double precision[]; v_total double precision := 0; v_remark text := ''; "
        "  v_correct integer; i integer; v_text text; v_claimed_at timestamp; v_claim_written text := ''; "
        "begin "
        "  if p_sitting is null or char_length(p_sitting) > 64 then "
        "    raise exception 'a hand-in needs the id of a sitting the server opened' using errcode = '22023'; "
        "  end if; "
        "  select t.Student_Id::text as student, t.Exam_Date as day, t.Computer as computer, "
        "         coalesce(t.Judge_Ids, '{}') as judge, coalesce(t.Choice_Ids, '{}') as choice, "
        "         t.HandIn_Secret as secret, t.Started as started "
        "    into v_sitting from tblSitting t where t.Sitting_Id = p_sitting and t.Exam_Date is not null for update; "
        "  if not found then "
        "    raise exception 'no sitting was opened with this id' using errcode = '22023'; "
        "  end if; "
        "  if v_sitting.secret is null then "
        "    raise exception 'this sitting was opened before hand-ins were signed and cannot be handed in' "
        "      using errcode = '22023'; "
        "  end if; "
        "  if p_sections is null or array_ndims(p_sections) <> 1 or cardinality(p_sections) <> 7 then "
        "    raise exception 'a hand-in takes the seven assembly section scores' using errcode = '22023'; "
        "  end if; "
        "  for i in 1 .. 7 loop "
        "    if p_sections[i] is null or not (p_sections[i] >= 0 and p_sections[i] <= v_full[i]) "
        "       or p_sections[i] <> trunc(p_sections[i]) then "
        "      raise exception 'section % takes whole points from 0 to %', i, v_full[i] using errcode = '22023'; "
        "    end if; "
        "  end loop; "
        "  if coalesce(array_ndims(v_judge_ids), 1) <> 1 or coalesce(array_ndims(v_judge_answers), 1) <> 1 "
        "     or coalesce(array_ndims(v_choice_ids), 1) <> 1 or coalesce(array_ndims(v_choice_answers), 1) <> 1 "
        "     or cardinality(v_judge_ids) <> cardinality(v_judge_answers) "
        "     or cardinality(v_judge_ids) > cardinality(v_sitting.judge) "
        "     or cardinality(v_choice_ids) <> cardinality(v_choice_answers) "
        "     or cardinality(v_choice_ids) > cardinality(v_sitting.choice) then "
        "    raise exception 'the answers do not fit the sitting''s paper' using errcode = '22023'; "
        "  end if; "
        "  if exists (select 1 from unnest(v_judge_ids) k where k is null or not (k = any(v_sitting.judge))) "
        "     or exists (select 1 from unnest(v_choice_ids) k where k is null or not (k = any(v_sitting.choice))) then "
        "    raise exception 'an answer is to a question the sitting was not given' using errcode = '22023'; "
        "  end if; "
        "  if exists (select 1 from unnest(v_judge_ids) k group by k having count(*) > 1) "
        "     or exists (select 1 from unnest(v_choice_ids) k group by k having count(*) > 1) then "
        "    raise exception 'a question is answered twice' using errcode = '22023'; "
        "  end if; "
        "  if exists (select 1 from unnest(v_judge_answers) a where a is null or a not in ('', '0', '1')) "
        "     or exists (select 1 from unnest(v_choice_answers) a "
        "                where a is null or a not in ('', 'A', 'B', 'C', 'D')) then "
        "    raise exception 'an answer is not one the paper offers' using errcode = '22023'; "
        "  end if; "
        "  v_text := 'pellinor-hand-in' || chr(10) || p_sitting || chr(10) "
        "    || array_to_string(array(select u.s::bigint::text from unnest(p_sections) with ordinality u(s, n) "
        "                             order by u.n), ',') || chr(10) "
        "    || array_to_string(array(select u.id::text || ':' || u.a "
        "                             from unnest(v_judge_ids, v_judge_answers) with ordinality u(id, a, n) "
        "                             order by u.n), ',') || chr(10) "
        "    || array_to_string(array(select u.id::text || ':' || u.a "
        "                             from unnest(v_choice_ids, v_choice_answers) with ordinality u(id, a, n) "
        "                             order by u.n), ','); "
        "  if p_code is null or char_length(p_code) <> 64 or lower(p_code) <> pellinor_hmac(v_sitting.secret, v_text) then "
        "    raise exception 'the hand-in code does not verify: the sheet is not the one the opening program made' "
        "      using errcode = '22023'; "
        "  end if; "
        "  select d.Grade_Id::text into v_key from tblJournalDelivery d where d.Journal_Id = p_sitting; "
        "  if found then "
        "    return query select v_key; "
        "    return; "
        "  end if; "
        "  lock table tblGrade in share row exclusive mode; "
        "  for v_row in select g.Grade_Id::text as k from tblGrade g where g.Test_Date = v_sitting.day "
        "               order by char_length(g.Grade_Id), g.Grade_Id loop "
        "    exit when case when substr(v_row.k, 15) ~ '^[0-9]{1,9}$' "
        "                   then substr(v_row.k, 15)::integer <> v_sequence else true end; "
        "    v_sequence := v_sequence + 1; "
        "  end loop; "
        "  v_key := 'CJ-' || to_char(v_sitting.day, 'YYYY-MM-DD') || '-' || v_sequence; "
        "  delete from tblGradeAnswer a where a.Grade_Id = v_key; "
        "  for i in 1 .. cardinality(v_sitting.judge) loop "
        "    v_id := v_sitting.judge[i]; "
        "    v_answer := coalesce((select a.answer from unnest(v_judge_ids, v_judge_answers) a(id, answer) "
        "                          where a.id = v_id), ''); "
        "    select j.content::text as content, trim(j.Result::text) as right_answer into v_question "
        "      from tblSubjectJudge j where j.SubjectJudge_Id = v_id; "
        "    v_correct := case when v_answer <> '' and v_answer = v_question.right_answer then 1 else 0 end; "
        "    v_judge_right := v_judge_right + v_correct; "
        "    insert into tblGradeAnswer(Grade_Id, Kind, Position, Question_Id, Content, Answer, RightAnswer, Correct) "
        "      values(v_key, 'judge', i, v_id, coalesce(v_question.content, ''), v_answer, "
        "             coalesce(v_question.right_answer, ''), v_correct); "
        "  end loop; "
        "  for i in 1 .. cardinality(v_sitting.choice) loop "
        "    v_id := v_sitting.choice[i]; "
        "    v_answer := coalesce((select a.answer from unnest(v_choice_ids, v_choice_answers) a(id, answer) "
        "                          where a.id = v_id), ''); "
        "    select q.content::text as content, q.OptionA::text as a, q.OptionB::text as b, q.OptionC::text as c, "
        "           q.OptionD::text as d, trim(q.Result::text) as right_answer into v_question "
        "      from tblSubjectSelect q where q.SubjectSelect_Id = v_id; "
        "    v_correct := case when v_answer <> '' and v_answer = v_question.right_answer then 1 else 0 end; "
        "    v_choice_right := v_choice_right + v_correct; "
        "    insert into tblGradeAnswer(Grade_Id, Kind, Position, Question_Id, Content, OptionA, OptionB, OptionC, "
        "                               OptionD, Answer, RightAnswer, Correct) "
        "      values(v_key, 'choice', i, v_id, coalesce(v_question.content, ''), v_question.a, v_question.b, "
        "             v_question.c, v_question.d, v_answer, coalesce(v_question.right_answer, ''), v_correct); "
        "  end loop; "
        "  v_scores := p_sections || array[%5 * v_judge_right, %6 * v_choice_right]::double precision[]; "
        "  for i in 1 .. 9 loop "
        "    v_total := v_total + (v_scores[i] + 0); "
        "    v_remark := v_remark || v_before[i] || (v_scores[i] + 0)::text || v_after[i]; "
        "  end loop; "
        "  insert into tblGrade(Grade_Id, Student_Id, ExamPaper_Id, Test_Date, ExamPaperSumGrade, TestSumGrade, Remark) "
        "    values(v_key, v_sitting.student, '01', v_sitting.day, %7, v_total, v_remark); "
        "  if v_claimed then "
        "    begin "
        "      v_claimed_at := left(p_claim_written, 40)::timestamptz at time zone current_setting('TimeZone'); "
        "      if v_claimed_at between v_sitting.started::timestamp - interval '1 minute' "
        "                          and localtimestamp + interval '1 minute' then "
        "        v_claim_written := pellinor_clean_text(p_claim_written, 40); "
        "      end if; "
        "    exception when others then "
        "      v_claim_written := ''; "
        "    end; "
        "  end if; "
        "  update tblJournalDelivery d set Written = null, Computer = null, Reason = null, Received = null, "
        "    ClaimWritten = null, ClaimReason = null where d.Grade_Id = v_key; "
        "  insert into tblJournalDelivery(Journal_Id, Grade_Id, Computer, Received, ClaimWritten, ClaimReason) "
        "    values(p_sitting, v_key, case when v_claimed then v_sitting.computer end, "
        "           to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS'), "
        "           case when v_claimed then coalesce(v_claim_written, '') end, "
        "           case when v_claimed then case when p_claim_reason = any(%8) then p_claim_reason else '' end end); "
        "  return query select v_key; "
        "end $body$")
                       .arg(header, sqlNumberArray(SectionFullMarks.data(), AssemblySectionCount),
                            sqlTextArray(before), sqlTextArray(after), formatNumber(PointsPerJudge),
                            formatNumber(PointsPerChoice), formatNumber(TotalScore(SectionFullMarks)),
                            sqlTextArray(handinreasons::all()));
    // What an exam computer found wrong with its journal (a file at a journal's name
    // that is not the program's, a journal padded past what is read, lines the server
    // refused), for the teacher: nobody else sees that computer's screen. Cleaned and
    // cut as the hand-in's claims. Kept by what the server knows, the address the call
    // came from (inet_client_addr(); a call through the server's own Unix socket has
    // none and counts as the one address 'local'), beside the computer name the caller
    // claims: a report made again from the same address (every delivery round while
    // the fault lasts) only counts up and moves its last time, and a report from one
    // address never touches another's. Bounded without refusing the newest: an address
    // keeps at most JournalReportsPerAddress texts; its first JournalReportsFirstKept
    // stay (a problem told before junk sent from the same computer is not pushed out
    // by it), and of the rest the one least recently reported makes room for a new
    // one. When the table holds JournalReportsKept, a report of the address holding
    // the most makes room the same way. What made room is counted in that address's
    // tally row (empty computer and text), for the teacher. Times are the moment of
    // each call, not of its transaction, so that reports sent in one statement still
    // keep their order.
    definitions << QStringLiteral(
        "create or replace function pellinor_report_journal(p_computer text, p_text text) returns boolean "
        "language plpgsql volatile %1 as $body$ "
        "declare v_computer text := coalesce(pellinor_clean_text(p_computer, 100), ''); "
        "  v_text text := coalesce(pellinor_clean_text(p_text, 500), ''); "
        "  v_address text := coalesce(host(inet_client_addr()), 'local'); "
        "  v_from text; "
        "  v_oldest record; "
        "  v_now timestamp := clock_timestamp()::timestamp; "
        "begin "
        "  if v_text = '' then return false; end if; "
        "  update tblJournalReport r set Last_Reported = v_now, Times = r.Times + 1 "
        "    where r.Address = v_address and r.Computer = v_computer and r.Report = v_text; "
        "  if found then return true; end if; "
        "  perform pg_advisory_xact_lock(hashtext('pellinor_report_journal')); "
        "  if (select count(*) from tblJournalReport r where r.Address = v_address and r.Report <> '') >= %2 then "
        "    v_from := v_address; "
        "  elsif (select count(*) from tblJournalReport r where r.Report <> '') >= %3 then "
        "    select r.Address into v_from from tblJournalReport r where r.Report <> '' group by r.Address "
        "      order by count(*) desc, max(r.Last_Reported), r.Address limit 1; "
        "  end if; "
        "  if v_from is not null then "
        "    select w.Computer, w.Report into v_oldest from (select r.Computer, r.Report, r.Last_Reported, "
        "        r.First_Reported, row_number() over (order by r.First_Reported, r.Computer, r.Report) as arrival "
        "        from tblJournalReport r where r.Address = v_from and r.Report <> '') w "
        "      order by w.arrival <= %4, w.Last_Reported, w.First_Reported, w.Computer, w.Report limit 1; "
        "    delete from tblJournalReport r "
        "      where r.Address = v_from and r.Computer = v_oldest.Computer and r.Report = v_oldest.Report; "
        "    insert into tblJournalReport(Address, Computer, Report, First_Reported, Last_Reported, Times) "
        "      values(v_from, '', '', v_now, v_now, 1) "
        "      on conflict (Address, Computer, Report) do update set Last_Reported = excluded.Last_Reported, "
        "        Times = tblJournalReport.Times + 1; "
        "  end if; "
        "  insert into tblJournalReport(Address, Computer, Report, First_Reported, Last_Reported, Times) "
        "    values(v_address, v_computer, v_text, v_now, v_now, 1) "
        "    on conflict (Address, Computer, Report) do update set Last_Reported = excluded.Last_Reported, "
        "      Times = tblJournalReport.Times + 1; "
        "  return true; "
        "end $body$")
                       .arg(header)
                       .arg(JournalReportsPerAddress)
                       .arg(JournalReportsKept)
                       .arg(JournalReportsFirstKept);
    return definitions;
}

const QStringList FunctionSignatures{
    QStringLiteral("pellinor_open_sitting(text, text, text)"),
    QStringLiteral("pellinor_sitting_questions(text)"),
    QString::fromLatin1(HandInSignature),
    QStringLiteral("pellinor_report_journal(text, text)"),
};

// Entry points of earlier versions, which the exam role no longer needs: the login
// without a sitting, the banks for a draw on the exam computer, a sitting started
// under an id the computer chose, the hand-in that took any student and date, and the
// one that took a sheet of any sitting whose id was known.
const QStringList RetiredFunctionSignatures{
    QStringLiteral("pellinor_check_login(text, text)"),
    QStringLiteral("pellinor_judge_bank(text)"),
    QStringLiteral("pellinor_select_bank(text)"),
    QStringLiteral("pellinor_start_sitting(text, text, text)"),
    QStringLiteral("pellinor_hand_in(text, text, date, double precision[], bigint[], text[], bigint[], text[], "
                   "text, text, text)"),
    QStringLiteral("pellinor_hand_in(text, double precision[], bigint[], text[], bigint[], text[], text, text)"),
};

// Where the exam role is made: the owner's schema and database, quoted as names.
struct RolePlace {
    QString schema;
    QString database;
    QString role = QString::fromLatin1(ExamRoleName);
};

// The exam role made, or given its new password, and every default it was given
// taken away; empty, or why not. Its password goes to the server only as the SCRAM
// verifier made here: a server that logs its statements (or their parameters) logs
// no password.
QString renewRole(ExamConnection &db, const RolePlace &place, const QString &rolePassword)
{
    ExamCursor exists = db.openCursor(
        QStringLiteral("select rolsuper or rolreplication or rolbypassrls as mighty from pg_roles where rolname = ?"),
        {place.role});
    if (!exists.isOpen())
        return exists.error();
    const bool made = !exists.eof();
    // A role of that name with powers beyond any table's rights cannot be the exam
    // computers' (and only a superuser could take them away).
    if (made && exists.value(QStringLiteral("mighty")).toBool())
        return QStringLiteral("the role %1 is a superuser, or may replicate or bypass row security; "
                              "a database superuser must drop it or take that away first")
            .arg(place.role);
    QString verifierError;
    const QString verifier = db.passwordVerifier(place.role, rolePassword, &verifierError);
    if (verifier.isEmpty())
        return verifierError;
    ExamCursor statement = db.openCursor(
        QStringLiteral("select format(?, ?::text, ?::text) as sql"),
        {QStringLiteral("%1 role %I with login nocreatedb nocreaterole noinherit connection limit %2 password %L")
             .arg(made ? QStringLiteral("alter") : QStringLiteral("create"))
             .arg(ExamRoleConnectionLimit),
         place.role, verifier});
    if (!statement.isOpen())
        return statement.error();
    // Defaults the role was given (any role may give itself some: read-only sessions,
    // a short statement timeout) are taken away; the program sets what it needs on
    // every connection anyway, and the teachers' commands warn while any are there.
    // PL/pgSQL's settings are known to this session (and may be reset or set by a
    // role that is no superuser) once the language is loaded.
    const QStringList roleSteps{statement.value(QStringLiteral("sql")).toString(), QStringLiteral("do $$ begin end $$"),
                                QStringLiteral("alter role %1 reset all").arg(place.role),
                                QStringLiteral("alter role %1 in database %2 reset all").arg(place.role, place.database)};
    for (const QString &sql : roleSteps)
        if (const SqlOutcome step = db.execute(sql); !step.ok())
            return step.message;
    return {};
}

// The names of the tables, indexes and constraints' indexes of the owner's schema,
// and the columns of tblJournalDelivery and tblSitting as "table.column", all in
// lower case: what is there already is left alone, since adding a column or an
// index that exists still waits for every open transaction on its table, and an
// exam computer's may be kept open on purpose.
bool presentObjects(ExamConnection &db, QSet<QString> *present, QString *error)
{
    ExamCursor catalogue = db.openCursor(QStringLiteral(
        "select pg_catalog.lower(c.relname) || '.' || pg_catalog.lower(a.attname) as n "
        "from pg_catalog.pg_attribute a join pg_catalog.pg_class c on c.oid = a.attrelid "
        "join pg_catalog.pg_namespace s on s.oid = c.relnamespace where s.nspname = pg_catalog.current_schema() "
        "and a.attnum > 0 and not a.attisdropped "
        "and pg_catalog.lower(c.relname) in ('tbljournaldelivery', 'tblsitting') "
        "union all select pg_catalog.lower(c.relname) from pg_catalog.pg_class c "
        "join pg_catalog.pg_namespace s on s.oid = c.relnamespace where s.nspname = pg_catalog.current_schema()"));
    if (!catalogue.isOpen()) {
        *error = catalogue.error();
        return false;
    }
    for (; !catalogue.eof(); catalogue.moveNext())
        present->insert(catalogue.value(QStringLiteral("n")).toString());
    return true;
}

// The tables, columns and indexes the exam functions need, where they are missing.
QStringList tableSteps(const QSet<QString> &present)
{
    QStringList steps;
    auto addColumn = [&](const QString &table, const QString &column, const QString &type) {
        if (!present.contains(table.toLower() + QLatin1Char('.') + column.toLower()))
            steps << QStringLiteral("alter table %1 add column if not exists %2 %3").arg(table, column, type);
    };
    steps << QStringLiteral("create table if not exists tblJournalDelivery("
                            "Journal_Id text not null primary key, Grade_Id text not null)");
    // What a journal mark holds: Written, Computer and Reason as the program's own
    // deliveries store them; Received (the server's time), and ClaimWritten and
    // ClaimReason, what an exam computer says of a sheet it delivers from its journal.
    for (const char *column : {"Written", "Computer", "Reason", "Received", "ClaimWritten", "ClaimReason"})
        addColumn(QStringLiteral("tblJournalDelivery"), QLatin1String(column), QStringLiteral("text"));
    steps << gradeAnswerTableDefinition() << sittingTableDefinition(true);
    addColumn(QStringLiteral("tblSitting"), QStringLiteral("Exam_Date"), QStringLiteral("date"));
    addColumn(QStringLiteral("tblSitting"), QStringLiteral("Judge_Ids"), QStringLiteral("bigint[]"));
    addColumn(QStringLiteral("tblSitting"), QStringLiteral("Choice_Ids"), QStringLiteral("bigint[]"));
    // The sitting's hand-in secret; null for a sitting opened before there were any,
    // which can no longer be handed in.
    addColumn(QStringLiteral("tblSitting"), QStringLiteral("HandIn_Secret"), QStringLiteral("bytea"));
    if (!present.contains(QStringLiteral("idxsittingstudentday")))
        steps << QStringLiteral("create index if not exists idxSittingStudentDay on tblSitting(Student_Id, Exam_Date)");
    steps << QStringLiteral("create table if not exists tblJournalReport(Address text not null, Computer text not null, "
                            "Report text not null, First_Reported timestamp not null, Last_Reported timestamp not null, "
                            "Times integer not null)");
    // A server made when reports were kept by the claimed computer name alone: its
    // rows keep their last address, and the key becomes the address with the rest.
    if (present.contains(QStringLiteral("tbljournalreport_pkey")))
        steps << QStringLiteral("update tblJournalReport set Address = 'local' where Address is null")
              << QStringLiteral("alter table tblJournalReport drop constraint tbljournalreport_pkey")
              << QStringLiteral("alter table tblJournalReport alter column Address set not null");
    if (!present.contains(QStringLiteral("idxjournalreportkey")))
        steps << QStringLiteral("create unique index if not exists idxJournalReportKey "
                                "on tblJournalReport(Address, Computer, Report)");
    // The one row every login with an unknown number holds while it waits.
    steps << QStringLiteral("create table if not exists tblLoginGate(Gate integer primary key)")
          << QStringLiteral("insert into tblLoginGate values(1) on conflict do nothing");
    return steps;
}

// The exam functions of earlier versions dropped, and the current ones made; false
// with the reason when the catalogue cannot be asked.
bool functionSteps(ExamConnection &db, const QString &schema, QStringList *steps, QString *error)
{
    for (const QString &function : RetiredFunctionSignatures)
        *steps << QStringLiteral("drop function if exists %1").arg(function);
    // Made anew where its result lacks the hand-in secret, which "create or replace"
    // cannot add.
    ExamCursor opening = db.openCursor(QStringLiteral(
        "select coalesce(pg_catalog.pg_get_function_result(pg_catalog.to_regprocedure("
        "'pellinor_open_sitting(text, text, text)')) like '%hand_in_secret%', true) as current"));
    if (!opening.isOpen() || opening.eof()) {
        *error = opening.error();
        return false;
    }
    if (!opening.value(QStringLiteral("current")).toBool())
        *steps << QStringLiteral("drop function if exists pellinor_open_sitting(text, text, text)");
    *steps << functionDefinitions(schema);
    return true;
}

// The role's rights: EXECUTE on the exam functions and nothing else. `ownsSchema`:
// the owner may take CREATE on the schema from PUBLIC.
QStringList rightsSteps(const RolePlace &place, bool ownsSchema)
{
    const QString &schema = place.schema, &database = place.database, &role = place.role;
    // Whatever the role may have been given before is taken back: it reaches the data
    // only through the functions below.
    QStringList steps{
        QStringLiteral("revoke all on all tables in schema %1 from %2").arg(schema, role),
        QStringLiteral("revoke all on all sequences in schema %1 from %2").arg(schema, role),
        QStringLiteral("revoke create on schema %1 from %2").arg(schema, role),
        QStringLiteral("grant usage on schema %1 to %2").arg(schema, role),
        QStringLiteral("grant connect on database %1 to %2").arg(database, role),
        // Temporary tables are every role's by default, without a size limit: the
        // exam role could fill the server's disk with them and stop every hand-in.
        // The exam functions make none. Taken from PUBLIC (the database's owner, who
        // runs this, keeps its own right as owner).
        QStringLiteral("revoke temporary on database %1 from public").arg(database),
        QStringLiteral("revoke temporary on database %1 from %2").arg(database, role),
        QStringLiteral("revoke all on function pellinor_clean_text(text, integer) from public"),
        QStringLiteral("revoke all on function pellinor_hmac(bytea, text) from public"),
    };
    for (const QString &function : FunctionSignatures)
        steps << QStringLiteral("revoke all on function %1 from public").arg(function)
              << QStringLiteral("grant execute on function %1 to %2").arg(function, role);
    // A schema where everyone may create (PUBLIC's CREATE, the default before
    // PostgreSQL 15 and kept by an upgraded database) would let the exam role plant a
    // function the exam functions call by name, and run it with the owner's rights:
    // taken away where the owner may (it owns the schema, or owns the database that
    // owns it); checked afterwards (schemaOpenProblem).
    if (ownsSchema)
        steps << QStringLiteral("revoke create on schema %1 from public").arg(schema);
    return steps;
}

// Whether the connected owner may manage the schema (it owns it, or is a member of
// the role that does).
bool ownsSchema(ExamConnection &db, const QString &schema)
{
    ExamCursor mine = db.openCursor(
        QStringLiteral("select pg_catalog.pg_has_role(n.nspowner, 'usage') as mine from pg_catalog.pg_namespace n "
                       "where n.oid = pg_catalog.to_regnamespace(?)"),
        {schema});
    return mine.isOpen() && !mine.eof() && mine.value(QStringLiteral("mine")).toBool();
}

// Why the exam role may still create objects in the schema, or empty when it may not.
QString schemaOpenProblem(ExamConnection &db, const RolePlace &place)
{
    ExamCursor open = db.openCursor(
        QStringLiteral("select pg_catalog.has_schema_privilege(?, pg_catalog.current_schema(), 'create') as open"),
        {place.role});
    if (!open.isOpen() || open.eof())
        return open.error();
    if (open.value(QStringLiteral("open")).toBool())
        return QStringLiteral("the role %1 may create objects in the schema %2 (CREATE is granted to PUBLIC), "
                              "where it could stand in for what the exam functions call; the schema's owner "
                              "or a database superuser must first run: revoke create on schema %2 from public")
            .arg(place.role, place.schema);
    return {};
}

} // namespace

bool installExamRole(ExamConnection &db, const QString &rolePassword, QString *error)
{
    // Inside a caller's transaction (init making the tables) the caller commits or
    // rolls back; otherwise the role comes in a transaction of its own.
    const bool ownTransaction = !db.inTransaction();
    bool passwordInForce = false;
    auto fail = [&](const QString &why) {
        if (ownTransaction)
            db.execute(QStringLiteral("rollback"));
        if (error)
            *error = passwordInForce ? QStringLiteral("the exam role's new password is in force, but: ") + why : why;
        return false;
    };
    if (!db.isServer())
        return fail(QStringLiteral("the exam role exists only on a server"));
    ExamCursor names = db.openCursor(QStringLiteral("select quote_ident(current_schema()) as s, "
                                                    "quote_ident(current_database()) as d"));
    if (!names.isOpen() || names.eof())
        return fail(names.error());
    RolePlace place;
    place.schema = names.value(QStringLiteral("s")).toString();
    place.database = names.value(QStringLiteral("d")).toString();

    SqlOutcome step = ownTransaction ? db.execute(QStringLiteral("begin")) : SqlOutcome();
    if (!step.ok())
        return fail(step.message);
    // The role first, so that its rights can be given.
    if (const QString why = renewRole(db, place, rolePassword); !why.isEmpty())
        return fail(why);
    // In a transaction of its own the role's new password (and its defaults taken
    // away) is in force before anything waits on a table: the repair of a room whose
    // exam role's password a student changed is not held up by a transaction that
    // student keeps open.
    if (ownTransaction) {
        if (!(step = db.execute(QStringLiteral("commit"))).ok())
            return fail(step.message);
        passwordInForce = true;
        if (!(step = db.execute(QStringLiteral("begin"))).ok())
            return fail(step.message);
    }
    QSet<QString> present;
    QString why;
    if (!presentObjects(db, &present, &why))
        return fail(why);
    QStringList steps = tableSteps(present);
    if (!functionSteps(db, place.schema, &steps, &why))
        return fail(why);
    steps << rightsSteps(place, ownsSchema(db, place.schema));
    for (const QString &sql : std::as_const(steps)) {
        step = db.execute(sql);
        if (!step.ok())
            return fail(step.message);
    }
    if (const QString open = schemaOpenProblem(db, place); !open.isEmpty())
        return fail(open);
    if (ownTransaction && !(step = db.execute(QStringLiteral("commit"))).ok())
        return fail(step.message);
    return true;
}

QString examRoleSettingsWarning(ExamConnection &db)
{
    if (!db.isServer() || db.usesExamFunctions())
        return {};
    ExamCursor settings = db.openCursor(
        QStringLiteral("select coalesce(string_agg(c, ', ' order by c), '') as settings from ("
                       "select unnest(s.setconfig) as c from pg_catalog.pg_db_role_setting s "
                       "join pg_catalog.pg_roles r on r.oid = s.setrole where r.rolname = ? "
                       "and s.setdatabase in (0, (select d.oid from pg_catalog.pg_database d "
                       "where d.datname = pg_catalog.current_database()))) given "
                       // What only a superuser may set (temp_file_limit, as the README
                       // suggests) the role cannot have given itself.
                       "where not exists (select 1 from pg_catalog.pg_settings g "
                       "where g.name = pg_catalog.lower(pg_catalog.split_part(c, '=', 1)) and g.context = 'superuser')"),
        {QString::fromLatin1(ExamRoleName)});
    const QString given = settings.value(QStringLiteral("settings")).toString();
    if (given.isEmpty())
        return {};
    // Shown as one line of plain characters, and only so much of it.
    QString shown;
    for (const QChar c : given.left(200))
        shown += c.isPrint() && c.category() != QChar::Other_Format ? c : QChar(u'?');
    return QStringLiteral("注意：考试机的角色 %1 在服务器上有了默认设置（%2）。考试机每次连接时都会把程序要用的设置改回来，"
                          "考试照常进行；但这样的设置只有这个角色自己或老师能加，说明有人用考试机的账号登录过服务器，"
                          "也可能改了它的密码（那时所有考试机会同时连不上服务器）。请在教师的计算机上再运行一次 "
                          "ostrelin init --server，给考试机的角色一个新密码，写进每台考试机的 ~/.pgpass；"
                          "这也会清除这些设置。")
        .arg(QString::fromLatin1(ExamRoleName), shown + (given.size() > 200 ? QStringLiteral("…") : QString()));
}

QuestionDrawResult sittingQuestions(ExamConnection &db, const QString &sittingId, bool choice)
{
    QuestionDrawResult result;
    ExamCursor rows = db.openCursor(
        QStringLiteral("select * from pellinor_sitting_questions(?) where kind = ? order by place"),
        {sittingId, choice ? QStringLiteral("choice") : QStringLiteral("judge")});
    if (!rows.isOpen())
        return result;
    result.outcome = rows.eof() ? DrawOutcome::BankTooSmall : DrawOutcome::Drawn;
    for (; !rows.eof(); rows.moveNext()) {
        DrawnQuestion question;
        question.key = rows.value(QStringLiteral("question_id"));
        question.content = rows.value(QStringLiteral("content")).toString();
        if (choice)
            for (const char *option : {"OptionA", "OptionB", "OptionC", "OptionD"})
                question.options.append(rows.value(QLatin1String(option)).toString());
        result.questions.push_back(question);
    }
    return result;
}

void reportJournalProblems(ExamConnection &db, const QString &computer, const QStringList &lines)
{
    for (const QString &line : lines) {
        // A server made before there were reports lacks the function: the exam
        // computer's own screen is then the only place the problem is told.
        ExamCursor reported =
            db.openCursor(QStringLiteral("select pellinor_report_journal(?, ?) as kept"), {computer, line});
        if (!reported.isOpen())
            return;
    }
}

QString journalReportsText(ExamConnection &db)
{
    if (!db.isServer() || db.usesExamFunctions() || !db.hasTable(QStringLiteral("tblJournalReport")))
        return {};
    // Every address and every report it holds (the table keeps a bounded number), in
    // the order they first came: nothing a caller sends later, or sends again, can
    // push a report out of the list or down below its own. Each address's tally of
    // reports that made room for newer ones closes its part.
    ExamCursor rows = db.openCursor(QStringLiteral(
        "select Address, Computer, Report, Times, to_char(First_Reported, 'YYYY-MM-DD HH24:MI:SS') as first_time, "
        "to_char(Last_Reported, 'YYYY-MM-DD HH24:MI:SS') as last_time, "
        "min(First_Reported) filter (where Report <> '') over (partition by Address) as address_first "
        "from tblJournalReport "
        "order by address_first nulls last, Address, Report = '', First_Reported, Computer, Report"));
    if (!rows.isOpen())
        return QStringLiteral("读不出考试机报告的成绩日志问题：%1").arg(rows.error());
    if (rows.eof())
        return {};
    QString text = QStringLiteral("考试机报告的成绩日志问题（按报告来自的地址列出，先报告的在前；地址是服务器看到的，"
                                  "电脑名是考试机自己报的；请到那台考试机上检查，处理好后可在服务器上删除 "
                                  "tblJournalReport 中的记录）：");
    QString address;
    bool first = true;
    for (; !rows.eof(); rows.moveNext()) {
        const QString rowAddress = rows.value(QStringLiteral("Address")).toString();
        if (first || rowAddress != address) {
            first = false;
            address = rowAddress;
            text += QStringLiteral("\n  地址 %1：").arg(address == QLatin1String("local")
                                                           ? QStringLiteral("服务器本机（不经网络）")
                                                           : address);
        }
        const QString report = rows.value(QStringLiteral("Report")).toString();
        if (report.isEmpty()) {
            text += QStringLiteral("\n    这个地址报告的太多，另有 %1 条已删去，给后来的报告腾出位置。").arg(rows.value(QStringLiteral("Times")).toInt());
            continue;
        }
        text += QStringLiteral("\n    自称电脑 %1，%2 起报告 %3 次，最近 %4：%5")
                    .arg(rows.value(QStringLiteral("Computer")).toString(), rows.value(QStringLiteral("first_time")).toString())
                    .arg(rows.value(QStringLiteral("Times")).toInt())
                    .arg(rows.value(QStringLiteral("last_time")).toString(), report);
    }
    return text;
}

QByteArray handInText(const ExamResult &result)
{
    QStringList sections, judge, choice;
    for (int i = 0; i < AssemblySectionCount; ++i)
        sections << QString::number(std::llround(result.sections[size_t(i)]));
    for (const DrawnQuestion &question : result.judge)
        judge << QString::number(question.key.toLongLong()) + QLatin1Char(':') + question.answer;
    for (const DrawnQuestion &question : result.choice)
        choice << QString::number(question.key.toLongLong()) + QLatin1Char(':') + question.answer;
    return QStringList{QStringLiteral("pellinor-hand-in"), result.id, sections.join(QLatin1Char(',')),
                       judge.join(QLatin1Char(',')), choice.join(QLatin1Char(','))}
        .join(QLatin1Char('\n'))
        .toUtf8();
}

QString handInCode(const QByteArray &secret, const ExamResult &result)
{
    if (secret.isEmpty())
        return {};
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(handInText(result), secret, QCryptographicHash::Sha256).toHex());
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
        QStringLiteral("select * from pellinor_hand_in(?, ?::text, ?::double precision[], ?::bigint[], ?::text[], "
                       "?::bigint[], ?::text[], ?::text, ?::text)"),
        {result.id, result.handInCode.isEmpty() ? QVariant() : QVariant(result.handInCode), arrayLiteral(sections), arrayLiteral(judgeIds), arrayLiteral(judgeAnswers),
         arrayLiteral(choiceIds), arrayLiteral(choiceAnswers),
         mark.isEmpty() ? QVariant() : QVariant(mark.written.toUTC().toString(Qt::ISODateWithMs)),
         mark.isEmpty() ? QVariant() : QVariant(handinreasons::category(mark.reason))});
    if (!stored.isOpen() || stored.eof()) {
        handIn.error = stored.isOpen() ? QStringLiteral("the hand-in returned nothing") : stored.error();
        handIn.unreachable = stored.problem() == SqlProblem::Unavailable || stored.problem() == SqlProblem::Busy;
        handIn.refused = stored.sqlState() == QLatin1String("22023");
        handIn.reason = handIn.refused                                   ? handinreasons::Refused
                        : serverConnectionsFull(handIn.error)            ? handinreasons::Full
                        : stored.problem() == SqlProblem::Busy           ? handinreasons::TimedOut
                        : stored.problem() == SqlProblem::Unavailable    ? handinreasons::Unreachable
                                                                         : handinreasons::Failed;
        return handIn;
    }
    handIn.gradeId = stored.value(QStringLiteral("grade_key")).toString();
    return handIn;
}

} // namespace exam
