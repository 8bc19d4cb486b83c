#include "pending_note.h"
#include "shell/contingency.h"
#include "shop/shop.h"

namespace {

struct PassResult : shop::Shop, testing::Test {
    shell::Contingency contingency{g};
};

TEST_F(PassResult, OnlyNotesThatLeaveSayTheAuthorityIsBack)
{
    const std::optional<qint64> beforeIssue = contingency.pendingNotes();
    ASSERT_TRUE(beforeIssue);
    ASSERT_NO_FATAL_FAILURE(issueWithoutAuthority(*this));
    EXPECT_GT(contingency.pendingNotes().value_or(0), *beforeIssue);
    EXPECT_EQ(g.fiscal.SefazOnLine, false);

    for (const auto& [before, after] : {std::pair{1, 1}, {0, 1}, {0, 0}}) {
        EXPECT_FALSE(contingency.takePassResult(before, after)) << before << ' ' << after;
        EXPECT_EQ(g.fiscal.SefazOnLine, false);
    }
    EXPECT_TRUE(contingency.takePassResult(1, 0));
    EXPECT_EQ(g.fiscal.SefazOnLine, true);

    g.sessao.SAT = true;
    EXPECT_EQ(contingency.pendingNotes(), std::nullopt);
}

} // namespace
