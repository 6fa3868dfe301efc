/*
 * Builds small forms from chained add calls and checks that their controls can be read and changed
 * by name alone. The first test follows the normal paths through texts, pop-ups, radio buttons,
 * lists and panels. The second pins the errors: std::out_of_range for an unknown name or an index
 * past the end, std::invalid_argument for a control of the wrong kind.
 */
#include "report/MemoryForm.h"

#include <gtest/gtest.h>

TEST(MemoryForm, HoldsTheFormByName)
{
    MemoryForm f;
    f.addText("txt_racecodex", "0007")
        .addCaption("lbl_report", "Racesheet")
        .addPopup("cbo_gender", {{"Select ...", ""}, {"Women", "W"}, {"Men", "M"}}, 0)
        .addRadio("rd_resultA_yes", "resultA")
        .addRadio("rd_resultA_no", "resultA")
        .addCheck("chk_systemB_notused")
        .addList("lst_missed", 5)
        .addPanel("page_Racesheet", 5);

    EXPECT_EQ(f.text("txt_racecodex"), QStringLiteral("0007"));
    f.setVisible("txt_racecodex", false);
    EXPECT_FALSE(f.visible("txt_racecodex"));
    EXPECT_TRUE(f.enabled("txt_racecodex"));

    EXPECT_EQ(f.selectedText("cbo_gender"), QStringLiteral("Select ..."));
    f.setSelectedIndex("cbo_gender", 2);
    EXPECT_EQ(f.selectedTag("cbo_gender").toString(), QStringLiteral("M"));
    // Without rows nothing can stay selected, so the index falls to -1 and the selected text is
    // empty instead of throwing.
    f.removeAllRows("cbo_gender");
    EXPECT_EQ(f.selectedIndex("cbo_gender"), -1);
    EXPECT_EQ(f.selectedText("cbo_gender"), QString());

    // Both buttons were added to the group resultA, so checking the second one has to release the
    // first.
    f.setChecked("rd_resultA_yes", true);
    f.setChecked("rd_resultA_no", true);
    EXPECT_FALSE(f.checked("rd_resultA_yes"));
    EXPECT_TRUE(f.checked("rd_resultA_no"));

    f.addListRow("lst_missed", {"12", "1", "Batteries", "", "System B"});
    f.setCellTag("lst_missed", 0, 1, 1);
    EXPECT_EQ(f.listRowCount("lst_missed"), 1);
    EXPECT_EQ(f.cellText("lst_missed", 0, 4), QStringLiteral("System B"));
    EXPECT_EQ(f.cellTag("lst_missed", 0, 1).toInt(), 1);
    f.removeListRow("lst_missed", 0);
    EXPECT_EQ(f.listRowCount("lst_missed"), 0);

    f.setPanelIndex("page_Racesheet", 4);
    EXPECT_EQ(f.panelIndex("page_Racesheet"), 4);
}

TEST(MemoryForm, CheckedAccessorsThrow)
{
    MemoryForm f;
    f.addText("txt").addPopup("cbo", {{"a", 1}}).addList("lst", 2).addPanel("page", 2);
    EXPECT_THROW(f.text("nothing"), std::out_of_range);
    EXPECT_THROW(f.rowCount("txt"), std::invalid_argument);
    EXPECT_THROW(f.text("cbo"), std::invalid_argument);
    EXPECT_THROW(f.checked("txt"), std::invalid_argument);
    EXPECT_THROW(f.rowText("cbo", 1), std::out_of_range);
    EXPECT_THROW(f.setSelectedIndex("cbo", 1), std::out_of_range);
    EXPECT_THROW(f.cellText("lst", 0, 0), std::out_of_range);
    // The row brings one cell for a list of two columns. The cell not given reads as empty, while
    // column 2 lies outside the list and throws.
    f.addListRow("lst", {"x"});
    EXPECT_EQ(f.cellText("lst", 0, 1), QString());
    EXPECT_THROW(f.cellText("lst", 0, 2), std::out_of_range);
    EXPECT_THROW(f.setPanelIndex("page", 2), std::out_of_range);
}
