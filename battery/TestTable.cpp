/*
 * Holds the table of the further tests and writes the SELECT statements that read their results;
 * nothing is sent to the database here. The lookups return references into kTests, which lives as
 * long as the program, so callers may keep pointers to its entries. A user id is joined to the SQL
 * as it stands, without quotes, so it has to arrive as a finished literal.
 */
#include "battery/TestTable.h"

#include "platform/rtl/SysUtils.h"

namespace {

// The lower bound is 0, so no repetitions at all is a valid entry.
TEntryField CountField(const std::string& prompt, double max)
{
    return {prompt, "Количество", 0, 0, max};
}

// A 15-second count: 32 to 240 beats a minute.
TEntryField PulseField(const std::string& prompt, const std::string& name)
{
    return {prompt, name, 0, 8, 60};
}

// The values are matched to TTestInfo's members by position, and two neighbouring strings put the
// wrong way round would still compile. An Id must stay as it is once results are stored, since
// their rows are found by it.
const std::vector<TTestInfo> kTests = {
    {2, "Отжимания", "Отжимания: сила рук, груди и плеч", "pushup", "PushUpTest",
     TEntryKind::Count, "Введите количество отжиманий подряд:",
     {CountField("Отжиманий:", 200)},
     "Для того, чтобы пройти тест, нажмите кнопку \"Пройти тест\" и введите, сколько раз Вы "
     "отжались подряд без отдыха.",
     "Отжимания"},
    {3, "Вставание со стула", "Вставание со стула за минуту: сила и выносливость ног", "standup",
     "StandUpTest", TEntryKind::Count, "Введите, сколько раз Вы встали за минуту:",
     {CountField("Вставаний:", 100)},
     "Для того, чтобы пройти тест, нажмите кнопку \"Пройти тест\" и введите, сколько раз Вы "
     "встали со стула за 1 минуту.",
     "Вставания"},
    {4, "Наклон вперёд сидя", "Наклон вперёд сидя: гибкость спины и ног", "flex", "FlexTest",
     TEntryKind::Centimetres, "Введите отметку под кончиками пальцев:",
     {{"Сантиметров:", "Отметка", 1, 0, 80}},
     "Для того, чтобы пройти тест, нажмите кнопку \"Пройти тест\" и введите лучшую из трёх "
     "попыток в сантиметрах.",
     "Отметка"},
    {5, "Проба Руфье", "Проба Руфье: как сердце справляется с нагрузкой", "ruffier", "RuffierTest",
     TEntryKind::Pulses, "Введите пульс за 15 секунд:",
     {PulseField("В покое (P1):", "Пульс в покое (P1)"),
      PulseField("Сразу после (P2):", "Пульс сразу после приседаний (P2)"),
      PulseField("Через минуту (P3):", "Пульс в конце первой минуты (P3)")},
     "Для того, чтобы пройти тест, нажмите кнопку \"Пройти тест\" и введите три подсчёта "
     "пульса за 15 секунд.",
     "Индекс"},
};

} // namespace

const std::vector<TTestInfo>& FurtherTests()
{
    return kTests;
}

const TTestInfo& FurtherTest(int id)
{
    for (const TTestInfo& test : kTests)
        if (test.Id == id)
            return test;
    // Reached for any id outside the table, such as 1 or 6, so a caller never gets a reference to
    // nothing.
    throw Exception("Нет теста с номером " + IntToStr(id));
}

std::string LatestResultStatement(const TTestInfo& test, const std::string& userId, const std::string& columns)
{
    // The same condition stands in both the outer and the inner SELECT. If the inner one left it
    // out, a push-up result of 3 March would be lost once another test was done on 5 March: the
    // latest day would be the 5th, on which there is no push-up row.
    const std::string rows = "TestID=" + IntToStr(test.Id) + " AND UserID=" + userId;
    return "SELECT " + columns + " FROM TestResults WHERE " + rows +
           " AND Dt=(SELECT MAX(Dt) FROM TestResults WHERE " + rows + ")";
}

std::string LatestResultsStatement(const std::string& userId)
{
    std::string sql;
    // Four SELECTs joined by three UNION ALL; the empty string before the first keeps the joining
    // words off the front. A test the user has not done adds no row, so readers must go by TestID
    // and not by position.
    for (const TTestInfo& test : kTests)
        sql += (sql.empty() ? "" : " UNION ALL ") + LatestResultStatement(test, userId, "TestID, Result, Dt");
    return sql;
}

std::string HistoryStatement(const TTestInfo& test, const std::string& userId)
{
    return "SELECT Result, Value, Dt FROM TestResults WHERE TestID=" + IntToStr(test.Id) +
           " AND UserID=" + userId + " ORDER BY Dt DESC";
}
