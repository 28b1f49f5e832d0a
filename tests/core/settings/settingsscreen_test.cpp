/*
 * Checks the functions that turn settings into the texts and choices of the settings screen, and
 * those that produce changed settings from an edit. Texts are compared whole or by the part that
 * varies with the input. The editing functions take an AppSettings and hand back another, which
 * the tests then inspect. Deleting takes positions in the list that sortedSnoozeOptions returns,
 * not in the stored one, so both functions must agree on order and on what counts as a duplicate.
 */
#include "core/settings/settingsscreen.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using namespace brisvel::core::settingsscreen;
using Unit = TimeAmount::Unit;

namespace {

TEST(SettingsScreen, calendarSummary_followsChoiceThenAccessThenCount) {
    struct Case {
        std::size_t chosen;
        bool fullAccess;
        const char* expected;
    };
    // The order of the checks matters: with nothing chosen the summary is "Desactivado" even
    // without access, so missing access is reported just when calendars are chosen. The count
    // comes last, with 1 in the singular.
    for (const Case& c :
         {Case{0, false, "Desactivado"}, Case{0, true, "Desactivado"}, Case{2, false, "Sin acceso"},
          Case{1, true, "1 calendario"}, Case{2, true, "2 calendarios"}, Case{3, true, "3 calendarios"}}) {
        EXPECT_EQ(calendarSummary(c.chosen, c.fullAccess), c.expected) << c.chosen << " " << c.fullAccess;
    }
    EXPECT_EQ(assistantStatus(false), "Sin clave");
    EXPECT_EQ(assistantStatus(true), "Configurado");
    // An unset value is a third state, a key still being read. Treating it as false would tell the
    // user that there is no key before that is known.
    EXPECT_EQ(assistantStatus(std::nullopt), "Leyendo el llavero…");
}

TEST(SettingsScreen, alarmButtons_nameTheDefaultSnoozeInShortUnits) {
    struct Case {
        TimeAmount snooze;
        const char* text;
    };
    // Minutes and hours use a short form without a plural, while days are written out and do
    // change: "1 día", "3 días".
    for (const Case& c : {Case{{10, Unit::minute}, "10 min"}, Case{{2, Unit::hour}, "2 h"},
                          Case{{1, Unit::day}, "1 día"}, Case{{3, Unit::day}, "3 días"}}) {
        const std::string posponer = std::string("Posponer ") + c.text;
        const auto stop = stopActionOptions(c.snooze);
        ASSERT_EQ(stop.size(), 2U);
        // Options are compared as pairs of action and text, so a right label on the wrong action
        // fails too. The positions count as well: snooze comes first here and second among the
        // secondary options.
        EXPECT_EQ(stop[0], (Option<AlarmAction>{AlarmAction::snooze, posponer}));
        EXPECT_EQ(stop[1], (Option<AlarmAction>{AlarmAction::snoozeOptions, "Posponer y abrir la app"}));
        const auto secondary = secondaryActionOptions(c.snooze);
        ASSERT_EQ(secondary.size(), 3U);
        EXPECT_EQ(secondary[0], (Option<AlarmAction>{AlarmAction::snoozeOptions, "Abrir app"}));
        EXPECT_EQ(secondary[1], (Option<AlarmAction>{AlarmAction::snooze, posponer}));
        EXPECT_EQ(secondary[2], (Option<AlarmAction>{AlarmAction::none, "Ninguno"}));
        // The footer has to repeat the short amount shown on the button, so a change to one
        // wording must reach the other.
        EXPECT_NE(
            alarmButtonsFooter(c.snooze).find(std::string("pospone ") + c.text + " (por si no terminas)"),
            std::string::npos);
    }
    // The stop picker has no "none": a stored "none" shows no choice rather than a wrong one.
    EXPECT_FALSE(indexOf(stopActionOptions({10, Unit::minute}), AlarmAction::none));
}

TEST(SettingsScreen, followUpFooter_spansIntervalTimesCount) {
    struct Case {
        FollowUpSettings followUp;
        const char* span;
    };
    // The span is the interval's value times the count, kept in the interval's unit: 5 minutes by
    // 3 gives 15 minutes, and 1 hour by 3 gives 3 hours, each with its own plural. A count of 0 is
    // taken as 1, and a negative one loses its sign: 2 minutes by -3 gives 6 minutes.
    for (const Case& c : {Case{{true, {1, Unit::minute}, 10}, "cada 1 minuto durante 10 minutos."},
                          Case{{true, {5, Unit::minute}, 3}, "cada 5 minutos durante 15 minutos."},
                          Case{{true, {1, Unit::hour}, 3}, "cada 1 hora durante 3 horas."},
                          Case{{true, {1, Unit::minute}, 0}, "cada 1 minuto durante 1 minuto."},
                          Case{{true, {2, Unit::minute}, -3}, "cada 2 minutos durante 6 minutos."}}) {
        const std::string footer = followUpFooter(c.followUp);
        EXPECT_NE(footer.find(c.span), std::string::npos) << footer;
    }
    EXPECT_EQ(
        followUpFooter({true, {1, Unit::minute}, 10}),
        "Cada recordatorio deja programadas alarmas extra cada 1 minuto durante 10 minutos. Al completar o "
        "posponer se cancelan. Así suena aunque no abras la app.");
    EXPECT_EQ(followUpFooter({false, {1, Unit::minute}, 10}),
              "Si no tocas ningún botón, el recordatorio queda en «Vencidos» sin volver a sonar.");
    // An overflowing span (hand-edited data) still gives a text.
    EXPECT_NE(
        followUpFooter({true, {INT64_MAX, Unit::minute}, 3}).find("durante 9223372036854775807 minutos"),
        std::string::npos);
}

TEST(SettingsScreen, followUpOptions_matchOnlyEqualValueAndUnit) {
    const auto intervals = followUpIntervalOptions();
    ASSERT_EQ(intervals.size(), 7U);
    EXPECT_EQ(intervals.front().text, "1 minuto");
    EXPECT_EQ(intervals[1].text, "2 minutos");
    EXPECT_EQ(intervals.back().text, "1 hora");
    EXPECT_EQ(indexOf(intervals, TimeAmount{1, Unit::hour}), 6U);
    // 60 minutes lasts as long as 1 hour but is not that option; 3 minutes is no option at all.
    EXPECT_FALSE(indexOf(intervals, TimeAmount{60, Unit::minute}));
    EXPECT_FALSE(indexOf(intervals, TimeAmount{3, Unit::minute}));
    const auto counts = followUpCountOptions();
    ASSERT_EQ(counts.size(), 6U);
    EXPECT_EQ(counts.front().text, "3 veces");
    EXPECT_FALSE(indexOf(counts, std::int64_t{7}));
}

// Starts from default settings and replaces the snooze list and the default snooze, so each test
// states both. Nothing here sorts the list or drops repeats, which lets a test store duplicates on
// purpose.
AppSettings withOptions(std::vector<TimeAmount> options, TimeAmount defaultSnooze) {
    AppSettings settings;
    settings.snoozeOptions = std::move(options);
    settings.defaultSnooze = defaultSnooze;
    return settings;
}

TEST(SettingsScreen, snoozeList_sortedOnceEachAndDeletesEveryCopy) {
    const AppSettings settings = withOptions(
        {{30, Unit::minute}, {10, Unit::minute}, {10, Unit::minute}, {1, Unit::hour}, {60, Unit::minute}},
        {30, Unit::minute});
    const std::vector<TimeAmount> listed = sortedSnoozeOptions(settings);
    // Amounts are ordered by duration, yet they are duplicates only when value and unit both
    // match. The second 10 minutes is dropped, while 1 hour and 60 minutes both stay although they
    // last the same.
    EXPECT_EQ(listed, (std::vector<TimeAmount>{
                          {10, Unit::minute}, {30, Unit::minute}, {1, Unit::hour}, {60, Unit::minute}}));
    EXPECT_EQ(snoozeRowText(listed[0]), "Recordar en 10 minutos");

    // Offset 0 means the 10 minutes at the head of the sorted list, not the 30 minutes stored
    // first. Both stored copies must go, or the row would still be there after the deletion.
    const auto deleted = deletingSnoozeOptions(settings, {0});
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->snoozeOptions,
              (std::vector<TimeAmount>{{30, Unit::minute}, {1, Unit::hour}, {60, Unit::minute}}));
    // Offsets past the list pick nothing.
    EXPECT_FALSE(deletingSnoozeOptions(settings, {9}));
}

TEST(SettingsScreen, snoozeDelete_neverRemovesTheLastDistinctOption) {
    // Two entries are stored but they make one row. The limit counts distinct amounts, so a check
    // on the stored size of 2 would wrongly let this deletion through and leave no option.
    const AppSettings one = withOptions({{5, Unit::minute}, {5, Unit::minute}}, {5, Unit::minute});
    EXPECT_FALSE(deletingSnoozeOptions(one, {0}));
    const AppSettings two = withOptions({{5, Unit::minute}, {1, Unit::hour}}, {5, Unit::minute});
    // Selecting both rows refuses the whole deletion instead of sparing one of them; selecting
    // just row 1 leaves 5 minutes and is accepted.
    EXPECT_FALSE(deletingSnoozeOptions(two, {0, 1}));
    EXPECT_TRUE(deletingSnoozeOptions(two, {1}));
}

TEST(SettingsScreen, snoozeAddAndRestore_keepRepeatedAmountsAndLeaveTheDefault) {
    const AppSettings settings = withOptions({{15, Unit::minute}}, {15, Unit::minute});
    // Adding does not look for repeats: the stored list grows to 2 while the sorted one stays at
    // 1, since merging is left to sortedSnoozeOptions.
    const AppSettings added = addingSnoozeOption(settings, {15, Unit::minute});
    EXPECT_EQ(added.snoozeOptions.size(), 2U);
    EXPECT_EQ(sortedSnoozeOptions(added).size(), 1U);

    const AppSettings restored =
        restoringSnoozeOptions(withOptions({{20, Unit::minute}}, {20, Unit::minute}));
    EXPECT_EQ(restored.snoozeOptions, AppSettings::defaultSnoozeOptions());
    EXPECT_EQ(restored.defaultSnooze, (TimeAmount{20, Unit::minute})); // the store moves it
}

TEST(SettingsScreen, settingCell_changesOnlyThatCellAndCompletesShortLists) {
    AppSettings settings;
    settings.quickAdjustGrid.additions = {{5, Unit::minute}, {2, Unit::hour}};
    // Column 3 lies past the end of a list of two, so the list is completed before the cell is
    // written: position 2 gets 1 day and position 3 the new 3 days. The two amounts already there
    // stay.
    const AppSettings next = settingCell(settings, QuickAdjustGrid::Cell::add({3, Unit::day}), 3);
    EXPECT_EQ(next.quickAdjustGrid.additions,
              (std::vector<TimeAmount>{{5, Unit::minute}, {2, Unit::hour}, {1, Unit::day}, {3, Unit::day}}));
    // The kind of the cell chooses the list to change, so an add cell leaves the subtractions
    // alone, and the subtract cell below leaves the additions at their defaults.
    EXPECT_EQ(next.quickAdjustGrid.subtractions, settings.quickAdjustGrid.subtractions);

    const AppSettings sub = settingCell(AppSettings{}, QuickAdjustGrid::Cell::subtract({2, Unit::hour}), 1);
    EXPECT_EQ(sub.quickAdjustGrid.subtractions[1], (TimeAmount{2, Unit::hour}));
    EXPECT_EQ(sub.quickAdjustGrid.additions, QuickAdjustGrid::defaultAmounts());
    EXPECT_EQ(restoringQuickAdjustGrid(sub).quickAdjustGrid, QuickAdjustGrid::defaults());
}

TEST(SettingsScreen, footers_followTheirSetting) {
    // soundFooter(false), spelled out next, lacks the word, so its find gives npos and the two
    // differ exactly when soundFooter(true) contains it.
    EXPECT_NE(soundFooter(true).find("alarmas"), soundFooter(false).find("alarmas"));
    EXPECT_EQ(soundFooter(false),
              "Los recordatorios llegan como notificaciones del escritorio: respetan el modo "
              "No molestar. Se programan las 64 más próximas.");
    EXPECT_NE(quickAdjustFooter(OverdueAdditionBase::dueDate).find("suman a su fecha límite"),
              std::string::npos);
    EXPECT_NE(quickAdjustFooter(OverdueAdditionBase::now).find("suman desde ahora"), std::string::npos);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // that the text begins with this sentence.
    EXPECT_EQ(quickAdjustFooter(OverdueAdditionBase::now).rfind("Haz clic en una celda para cambiarla. ", 0),
              0U);

    EXPECT_EQ(completionFooter(CompletionAnimation::off), "Completar un recordatorio no tiene animación.");
    EXPECT_EQ(
        completionFooter(CompletionAnimation::fireworks).rfind("Fuegos artificiales, nunca iguales.", 0), 0U);
    // Confetti and emoji share one text, which says that the app stays usable while they play.
    // That leaves no interaction to choose, so the choice is shown for fireworks and not for these
    // two.
    for (const CompletionAnimation animation : {CompletionAnimation::confetti, CompletionAnimation::emoji}) {
        EXPECT_EQ(completionFooter(animation),
                  "La animación se ve encima de la app sin detenerla: puedes seguir usándola mientras dura.");
        EXPECT_FALSE(showsFireworksInteraction(animation));
    }
    EXPECT_TRUE(showsFireworksInteraction(CompletionAnimation::fireworks));
    EXPECT_NE(checklistFooter(true), checklistFooter(false));
    EXPECT_EQ(checklistFooter(true).rfind("Al marcar o desmarcar", 0), 0U);
}

TEST(SettingsScreen, alarmPermissionRows_byStateWithTheErrorInEveryState) {
    // Of the three states, the first flag is set just for the undecided one and the second flag
    // just for the denied one. The status text is absent until there is a decision.
    EXPECT_EQ(alarmPermissionRows(AlarmPermission::notDetermined, std::nullopt),
              (AlarmPermissionRows{true, std::nullopt, false, std::nullopt}));
    EXPECT_EQ(alarmPermissionRows(AlarmPermission::authorized, std::nullopt),
              (AlarmPermissionRows{false, "Permitidas", false, std::nullopt}));
    EXPECT_EQ(alarmPermissionRows(AlarmPermission::denied, std::nullopt),
              (AlarmPermissionRows{false, "Denegadas", true, std::nullopt}));
    for (const auto permission :
         {AlarmPermission::notDetermined, AlarmPermission::authorized, AlarmPermission::denied}) {
        EXPECT_EQ(alarmPermissionRows(permission, "falló").error, "falló");
    }
}

TEST(SettingsScreen, buildLabel_prefersANonEmptyNameElseVersionAndBuild) {
    EXPECT_EQ(buildLabel("Beta 3", "1.2", "45"), "Beta 3");
    // An empty name counts as no name, otherwise the label would be blank. A missing version or
    // build becomes a question mark in its own place, so the shape "version (build)" is kept.
    EXPECT_EQ(buildLabel("", "1.2", "45"), "1.2 (45)");
    EXPECT_EQ(buildLabel(std::nullopt, "1.2", std::nullopt), "1.2 (?)");
    EXPECT_EQ(buildLabel(std::nullopt, std::nullopt, std::nullopt), "? (?)");
}

TEST(SettingsScreen, titles_ofSoundsAndFireworksInteractions) {
    std::vector<std::string> sounds;
    // The expected list fixes the order of allAlarmSounds as well as the titles, so adding or
    // moving a sound must be matched here.
    for (const AlarmSound sound : allAlarmSounds) {
        sounds.emplace_back(title(sound));
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"Predeterminado del sistema", "Campana", "Despertador",
                                                "Ascendente", "Marimba", "Pulso", "Sin sonido"}));
    std::vector<std::string> interactions;
    for (const FireworksInteraction interaction : allFireworksInteractions) {
        interactions.emplace_back(title(interaction));
    }
    EXPECT_EQ(interactions,
              (std::vector<std::string>{"Bloquear la app", "Tocar para terminar", "Permitir usar la app"}));
}

} // namespace
