#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "window/control_names.h"
#include "window/dependents.h"
#include "window/frame.h"
#include "window/layout.h"
#include "window/pages/pages.h"

namespace panelsmith::window {
namespace {

std::pair<Kind, int> key(ControlId id) { return {id.kind, id.index}; }

std::set<std::pair<Kind, int>> catalogued() {
    std::set<std::pair<Kind, int>> all;
    for (const CatalogueRow& row : pageCatalogue()) all.insert({row.kind, row.index});
    for (const CatalogueRow& row : frameCatalogue()) all.insert({row.kind, row.index});
    return all;
}

TEST(ControlNamesTest, EveryNameStandsForACataloguedControl) {
    const auto all = catalogued();
    for (const NamedControl& named : kControlNames)
        EXPECT_TRUE(all.contains(key(named.id))) << named.name << " is " << controlName(named.id.kind, named.id.index);
}

TEST(ControlNamesTest, NoNameOrControlTwice) {
    std::set<std::string_view> names;
    std::set<std::pair<Kind, int>> controls;
    for (const NamedControl& named : kControlNames) {
        EXPECT_TRUE(names.insert(named.name).second) << named.name << " names two controls";
        EXPECT_TRUE(controls.insert(key(named.id)).second)
            << controlName(named.id.kind, named.id.index) << " has two names, one " << named.name;
    }
}

TEST(ControlNamesTest, NameOfTellsArraysApart) {
    EXPECT_EQ(nameOf(Kind::Slider, names::VideoInvalidDuration.index), "VideoInvalidDuration");
    EXPECT_EQ(nameOf(Kind::Label, names::VideoInvalidDuration.index), "");
}

TEST(ControlNamesTest, EveryControlALayoutWriteTouchesHasAName) {
    for (const PageDefinition* page : pageDefinitions()) {
        for (auto writes : {page->common, page->cardType1, page->cardType2}) {
            for (const PropertyWrite& w : writes) {
                if (w.prop == Prop::PageAvailable || w.prop == Prop::SelectPage) continue;
                EXPECT_FALSE(nameOf(w.kind, w.index).empty())
                    << "page " << page->page << " writes " << controlName(w.kind, w.index);
            }
        }
    }
}

TEST(ControlNamesTest, EveryControlAnOptionOrCheckBoxActsOnHasAName) {
    for (const NamedControl& named : kControlNames) {
        if (named.id.kind == Kind::Option) {
            if (const OptionEffect* effect = optionEffect(named.id.index))
                for (const PropertyWrite& w : effect->writes)
                    EXPECT_FALSE(nameOf(w.kind, w.index).empty()) << named.name << " writes " << controlName(w.kind, w.index);
        }
        if (named.id.kind == Kind::Check) {
            if (const CheckDependent* d = checkDependent(named.id.index))
                EXPECT_FALSE(nameOf(Kind::Combo, d->list).empty()) << named.name;
        }
    }
}

TEST(ControlNamesTest, AnAccessorRefusesANameOfAnotherArray) {
    Form form;
    form.load(frameCatalogue());
    EXPECT_NO_THROW(form.cmd(names::InputAButton));
    EXPECT_THROW(form.lbl(names::InputAButton), std::logic_error);
}

}  // namespace
}  // namespace panelsmith::window
