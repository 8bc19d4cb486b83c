/*
 * Issues a sale while the authority is unreachable, then checks how the contingency counts pending
 * notes and which counts before and after a pass turn SefazOnLine back to true.
 */
#include "data/tdm.h"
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
    EXPECT_EQ(contingency.pendingNotes(), *beforeIssue + 1) << "one for the sale, not its attempt as well";
    const data::PendingNFCe counts = g.DM.Verifica_NFCe_Pendentes(false).value();
    EXPECT_EQ(counts.unsent, counts.toSend + 1) << "the history still sees the attempt";
    EXPECT_EQ(g.fiscal.SefazOnLine, false);

    // Only a falling count shows that a note left: 1 to 1, 0 to 1 and 0 to 0 keep the flag false.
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
