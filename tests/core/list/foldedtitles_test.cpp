// The search's folded titles kept beside the list: the same folds as folding each title at the search,
// for a new list, a list with one title changed, reordered, grown and shrunk; and the list's search gives
// the same rows with them as without.
#include "core/list/foldedtitles.h"
#include "core/list/listcontent.h"
#include "core/list/searchmatcher.h"
#include "core/models/reminder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace brisvel::core;

namespace {

std::shared_ptr<const std::vector<Reminder>> listOf(const std::vector<std::string>& titles) {
    auto list = std::make_shared<std::vector<Reminder>>();
    for (const std::string& title : titles) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = title;
        reminder.dueDate = Date{787000000.0};
        list->push_back(reminder);
    }
    return list;
}

std::vector<std::string> foldedOneByOne(const std::vector<Reminder>& list) {
    std::vector<std::string> folded;
    for (const Reminder& reminder : list) {
        folded.push_back(SearchMatcher::fold(reminder.title));
    }
    return folded;
}

} // namespace

TEST(FoldedTitlesTest, everyListGetsTheFoldsOfItsOwnTitles) {
    FoldedTitles folds;
    const std::vector<std::vector<std::string>> lists{
        {"Llamar a la señora NÚÑEZ", "Café con Begoña 🎂", "ITV"},
        {"Llamar a la señora NÚÑEZ", "Té con Begoña", "ITV"},       // one title changed
        {"ITV", "Llamar a la señora NÚÑEZ", "Té con Begoña"},       // reordered
        {"ITV", "Llamar a la señora NÚÑEZ", "Té con Begoña", "ÉL"}, // grown
        {"Té con Begoña"},                                          // shrunk
        {"Té con Begoña", "Té con Begoña"},                         // the same title twice
        {},
    };
    for (const auto& titles : lists) {
        const auto list = listOf(titles);
        EXPECT_EQ(folds.of(list), foldedOneByOne(*list)) << titles.size();
        // Asked again for the same list: the same folds.
        EXPECT_EQ(folds.of(list), foldedOneByOne(*list));
    }
}

TEST(FoldedTitlesTest, theSearchFindsTheSameRowsWithTheFoldedTitles) {
    const auto list = listOf({"Llamar a la señora Núñez", "Pagar el gimnasio", "NUNCA olvidar", "Café"});
    FoldedTitles folds;
    for (const std::string search : {"nun", "NÚÑ", "  cafe ", "x", ""}) {
        ListInputs inputs;
        inputs.reminders = list.get();
        inputs.searchText = search;
        inputs.now = Date{786000000.0};
        const ListContent plain = buildListContent(inputs, Calendar("Europe/Madrid", "es_ES", 2));
        inputs.foldedTitles = &folds.of(list);
        const ListContent folded = buildListContent(inputs, Calendar("Europe/Madrid", "es_ES", 2));
        ASSERT_EQ(plain.sections.size(), folded.sections.size()) << search;
        for (std::size_t i = 0; i < plain.sections.size(); ++i) {
            ASSERT_EQ(plain.sections[i].items.size(), folded.sections[i].items.size()) << search;
            for (std::size_t k = 0; k < plain.sections[i].items.size(); ++k) {
                EXPECT_EQ(plain.sections[i].items[k].id(), folded.sections[i].items[k].id()) << search;
            }
        }
    }
}
