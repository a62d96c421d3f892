/*
 * Checks that a form counts as open while a widget with exactly its object name exists, in the
 * main window's MDI area or on its own.
 */
#include <common/forms/formopen.h>

#include <core/forms/mainzorvu.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(IsFormOpen, finds_forms_by_exact_name_but_never_the_main_window)
{
    zorvu::core::mainzorvu main;
    auto *child = new QWidget;
    child->setObjectName(u"pn_l_pn"_s);
    main.mdiArea()->addSubWindow(child);
    // Neither this window nor the child is shown: existing is enough to count as open.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(u"sy_dbexport"_s);

    const struct
    {
        const char *name;
        bool open;
    } cases[] = {
        {"pn_l_pn", true},    {"sy_dbexport", true}, {"PN_L_PN", false},
        {"mainzorvu", false}, {"pn_l", false},       {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsFormOpen(QString::fromLatin1(c.name)), c.open) << c.name;

    // Destroying the widget must also end the match, with no stale name left behind.
    window.reset();
    EXPECT_FALSE(IsFormOpen(u"sy_dbexport"_s));
}

} // namespace
