#include "support/support.h"
#include "sweep/sweep.h"

#include <set>

namespace {

/// Some steps from all over the sale, and those just after the authority, the device or a database apart has answered.
/// A scenario whose runs are long gets three from all over; one that pays by card, or whose database goes down apart,
/// also the step after the last answer, where what the closing leaves for the next sale is still in doubt.
std::set<int> sampleOf(const QStringList& steps, const sweep::Scenario& scenario)
{
    const int spread = scenario.every > 1 ? 3 : 10;
    const int count = static_cast<int>(steps.size());
    std::set<int> sample;
    for (int part = 0; part < spread; ++part)
        sample.insert(1 + count * (2 * part + 1) / (2 * spread));

    const auto isOutside = [&](int index) {
        const QString& step = steps[index];
        return step.endsWith(u" authority") || step.endsWith(u" central database") || step.endsWith(u" back office") ||
               (step.contains(u" sat_device/") && !step.endsWith(u"calls.jsonl"));
    };
    std::vector<int> afterAnswers;
    for (int index = 1; index < count; ++index) {
        if (isOutside(index - 1) && !isOutside(index))
            afterAnswers.push_back(index + 1);
    }
    if (scenario.every == 1)
        sample.insert(afterAnswers.begin(), afterAnswers.end());
    else if (!afterAnswers.empty() &&
             (scenario.cards != sweep::CardRoute::None || scenario.outage != sweep::Outage::None))
        sample.insert(afterAnswers.back());
    return sample;
}

class Sale : public testing::TestWithParam<sweep::Course> {};

TEST_P(Sale, HappensExactlyOnce)
{
    sweep::Sweep sweep(GetParam(), QStringLiteral(ZOZ_SURVEYS));
    const QStringList steps = sweep.survey();
    // The shortest course, the history's voiding on a full disk, has some fifteen steps.
    ASSERT_GT(steps.size(), 10) << "the preloaded library misses calls";

    for (const int step : sampleOf(steps, *GetParam().scenario)) {
        const sweep::Point point = sweep::Point::parse(steps[step - 1].section(u' ', 0, 0));
        sweep::Outcome outcome = sweep.strikeAt(point);
        // The restart's steps after a first mishap are not the same in every run: the release of the sales before
        // runs beside the cashier, so the first mishap finds it further on or behind, and the restart has more or
        // less to mend. A second point that a run went short of is tried again, and must strike within three more.
        for (int tries = 0; point.second > 0 && !outcome.hasStruck && outcome.faults.isEmpty() && tries < 3; ++tries)
            outcome = sweep.strikeAt(point);
        EXPECT_TRUE(outcome.hasStruck && outcome.faults.isEmpty()) << "step " << step << ' ' << describe(outcome);
    }
}

// The database apart goes down at the closing. A mishap that stops the sale before it leaves that to the restart's
// closing, which must then meet the outage as the sale would have.
TEST(Outage, OfAMishapBeforeTheClosingComesAtTheRestartsClosing)
{
    sweep::Sweep sweep(sweep::course(u"comanda-back-office-down/server-stopped"_s), QStringLiteral(ZOZ_SURVEYS));
    const QStringList steps = sweep.survey();
    const auto first = std::ranges::find_if(steps, [](const QString& step) { return step.endsWith(u" database"); });
    ASSERT_NE(first, steps.end());

    const sweep::Outcome outcome = sweep.strikeAt(sweep::Point::parse(first->section(u' ', 0, 0)));
    ASSERT_TRUE(outcome.hasStruck && outcome.faults.isEmpty()) << describe(outcome);
    const qsizetype struck = outcome.transcript.indexOf(u"*** the mishap strikes"_s);
    const qsizetype down = outcome.transcript.indexOf(u"*** the database apart goes down"_s);
    EXPECT_TRUE(struck >= 0 && down > struck) << outcome.transcript.toStdString();
}

std::vector<sweep::Course> sampled()
{
    std::vector<sweep::Course> courses = sweep::courses();
    // A scenario whose runs are long meets a kill and a cut.
    std::erase_if(courses, [](const sweep::Course& course) {
        const bool isShort = course.scenario->every == 1;
        return !course.scenario->isSampled ||
               !(isShort || course.mishap == sweep::Mishap::Kill || course.mishap == sweep::Mishap::Cut);
    });
    return courses;
}

INSTANTIATE_TEST_SUITE_P(, Sale, testing::ValuesIn(sampled()), [](const auto& test) {
    return test.param.name().replace(u'/', u'_').replace(u'-', u'_').toStdString();
});

} // namespace
