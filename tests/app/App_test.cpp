/*
 * Shows an empty main window to check that widgets run.
 */
#include <QMainWindow>
#include <gtest/gtest.h>

TEST(AppSmoke, WidgetsRunOffscreen)
{
    QMainWindow w;
    w.resize(900, 670);
    w.show();
    EXPECT_FALSE(w.isHidden());
}
