/*
 * Checks that a tab is found by its exact, case-sensitive caption, and that 0 is also the answer
 * for no match and for a null widget.
 */
#include <common/forms/findtabbycaption.h>

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QWidget>

using zorvu::common::sy_util::FindTabByCaption;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FindTabByCaption, gives_the_first_exact_match_or_zero)
{
    QTabWidget tabs;
    // Takes index 0, so that a real match at 1 differs from the 0 for not found.
    tabs.addTab(new QWidget, u"Opći podaci"_s);
    tabs.addTab(new QWidget, u"WEB"_s);
    tabs.addTab(new QWidget, u"WEB"_s);
    EXPECT_EQ(FindTabByCaption(&tabs, u"WEB"_s), 1);
    EXPECT_EQ(FindTabByCaption(&tabs, u"web"_s), 0);
    EXPECT_EQ(FindTabByCaption(&tabs, u"Nema"_s), 0);
    EXPECT_EQ(FindTabByCaption(nullptr, u"WEB"_s), 0);
}

} // namespace
