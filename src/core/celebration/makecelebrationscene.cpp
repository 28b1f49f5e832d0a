/*
 * Maps a celebration choice to the scene that plays it, to a symbol name and to a line of Spanish
 * text. The three functions are independent switches over the same enum and share no state, so a
 * new choice needs a case in each. None has a default label, which lets a compiler with switch
 * warnings point out an unhandled enumerator.
 */
#include "core/celebration/makecelebrationscene.h"

#include "core/celebration/balloonsscene.h"
#include "core/celebration/checkmarkscene.h"
#include "core/celebration/coinsscene.h"
#include "core/celebration/confettiscene.h"
#include "core/celebration/emojiscene.h"
#include "core/celebration/fireworksscene.h"
#include "core/celebration/glowscene.h"
#include "core/celebration/heartsscene.h"
#include "core/celebration/starsscene.h"

namespace brisvel::core {

// The environment is taken by value and moved into the one scene that gets built; with `off` it is
// simply dropped. The caller shares ownership of the result and has to test it for null before
// use.
std::shared_ptr<CelebrationScene> makeCelebrationScene(CompletionAnimation animation, Vec2 size,
                                                       CelebrationEnvironment environment) {
    switch (animation) {
    case CompletionAnimation::fireworks:
        return std::make_shared<FireworksScene>(size, std::move(environment));
    case CompletionAnimation::confetti:
        return std::make_shared<ConfettiScene>(size, std::move(environment));
    case CompletionAnimation::coins:
        return std::make_shared<CoinsScene>(size, std::move(environment));
    case CompletionAnimation::balloons:
        return std::make_shared<BalloonsScene>(size, std::move(environment));
    case CompletionAnimation::stars:
        return std::make_shared<StarsScene>(size, std::move(environment));
    case CompletionAnimation::checkmark:
        return std::make_shared<CheckmarkScene>(size, std::move(environment));
    case CompletionAnimation::hearts:
        return std::make_shared<HeartsScene>(size, std::move(environment));
    case CompletionAnimation::glow:
        return std::make_shared<GlowScene>(size, std::move(environment));
    case CompletionAnimation::emoji:
        return std::make_shared<EmojiScene>(size, std::move(environment));
    case CompletionAnimation::off:
        return nullptr;
    }
    // Reached only when the value matches no enumerator, for instance after casting an integer; it
    // then acts like `off`.
    return nullptr;
}

// The views point at string literals, which live as long as the program, so callers may keep them
// without copying.
std::string_view symbolName(CompletionAnimation animation) {
    switch (animation) {
    case CompletionAnimation::fireworks:
        return "fireworks";
    case CompletionAnimation::confetti:
        return "party.popper";
    case CompletionAnimation::coins:
        return "dollarsign.circle";
    case CompletionAnimation::balloons:
        return "balloon.2";
    case CompletionAnimation::stars:
        return "star";
    case CompletionAnimation::checkmark:
        return "checkmark.circle";
    case CompletionAnimation::hearts:
        return "heart";
    case CompletionAnimation::glow:
        return "screen.glow";
    case CompletionAnimation::emoji:
        return "face.smiling";
    case CompletionAnimation::off:
        return "slash.circle";
    }
    // An unmatched value gives an empty view whose data pointer is null, so test empty() before
    // handing it to a C string function.
    return {};
}

// `off` has a text of its own, so an empty view can only mean an unmatched value.
std::string_view summary(CompletionAnimation animation) {
    switch (animation) {
    case CompletionAnimation::fireworks:
        return "Cohetes que estallan en el cielo, nunca iguales.";
    case CompletionAnimation::confetti:
        return "Dos cañones de papelitos desde las esquinas.";
    case CompletionAnimation::coins:
        return "Una fuente de monedas de oro que giran.";
    case CompletionAnimation::balloons:
        return "Globos de colores que suben flotando.";
    case CompletionAnimation::stars:
        return "Estrellas doradas que estallan desde el centro.";
    case CompletionAnimation::checkmark:
        return "Una palomita grande que se dibuja sola.";
    case CompletionAnimation::hearts:
        return "Corazones que suben al ritmo de un latido.";
    case CompletionAnimation::glow:
        return "Una luz de colores recorre el borde de la pantalla.";
    case CompletionAnimation::emoji:
        return "Una lluvia de emojis de fiesta.";
    case CompletionAnimation::off:
        return "Completar no tiene animación.";
    }
    return {};
}

} // namespace brisvel::core
