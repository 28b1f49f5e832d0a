/*
 * Plans a show of shells up front and then simulates it frame by frame. configure queues launches
 * as timed actions; each launch adds a rocket, which bursts at the top of its flight into stars,
 * and stars may leave embers, split or crackle. New stars wait in m_spawned until the star pass is
 * over, so that pass can hold references into m_stars. Sprites for heads and tails are recycled
 * through two pools. Once no launch, rocket or star is left, the sky fades and the finish callback
 * is posted.
 */
#include "core/celebration/fireworksscene.h"

#include "core/celebration/sceneaction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace brisvel::core {

namespace {

constexpr double kPi = std::numbers::pi;

using Recipe = FireworksScene::StarRecipe;

// The braces fill the recipe by position, so the parameter order has to follow the field order of
// StarRecipe. Size, gravity and maxTail are given for scale 1; spawnStar multiplies them by the
// scene scale.
Recipe makeRecipe(double lifeMin, double lifeMax, double drag, double gravity, double size, double tailFactor,
                  double maxTail, bool whiteHot, std::optional<double> strobeFrom, double emberRate,
                  std::optional<std::pair<double, double>> splitAt, bool crackles) {
    return {lifeMin, lifeMax,  drag,       gravity,   size,    tailFactor,
            maxTail, whiteHot, strobeFrom, emberRate, splitAt, crackles};
}

const std::vector<std::pair<std::string_view, Recipe>>& recipes() {
    static const std::vector<std::pair<std::string_view, Recipe>> table{
        {"rocketSpark", makeRecipe(0.25, 0.5, 2.0, 120, 1.7, 0, 0, false, {}, 0, {}, false)},
        {"peony", makeRecipe(1.3, 1.75, 2.6, 110, 3.4, 0.05, 30, true, {}, 0, {}, false)},
        {"pistil", makeRecipe(0.95, 1.3, 2.8, 90, 3.0, 0.04, 18, true, {}, 0, {}, false)},
        {"chrysanthemum", makeRecipe(1.7, 2.1, 2.3, 85, 2.8, 0.09, 58, true, 0.62, 0, {}, false)},
        {"ring", makeRecipe(1.3, 1.6, 2.7, 80, 3.4, 0.04, 24, true, {}, 0, {}, false)},
        {"willow", makeRecipe(2.3, 2.8, 3.0, 160, 2.7, 0.035, 16, false, {}, 24, {}, false)},
        {"crossette",
         makeRecipe(1.0, 1.0, 1.5, 40, 3.8, 0.06, 30, true, {}, 0, std::pair{0.42, 0.56}, false)},
        {"crossetteFragment", makeRecipe(0.75, 1.05, 2.4, 90, 2.7, 0.06, 24, true, {}, 0, {}, false)},
        {"flash", makeRecipe(0.08, 0.16, 0, 0, 3.2, 0, 0, true, {}, 0, {}, false)},
        {"ember", makeRecipe(0.45, 0.85, 2.2, 55, 1.5, 0, 0, false, {}, 0, {}, false)},
    };
    return table;
}

struct StyleWeight {
    FireworksScene::ShellStyle style;
    double weight;
};

// The weights add up to 10, so peony has a 30% chance when nothing is excluded. configure leaves
// out the previous style and draws against the remaining total.
const std::vector<StyleWeight>& styleWeights() {
    using S = FireworksScene::ShellStyle;
    static const std::vector<StyleWeight> weights{
        {S::peony, 3}, {S::chrysanthemum, 2}, {S::ring, 2}, {S::willow, 1.4}, {S::crossette, 1.6}};
    return weights;
}

// Two entries are the minimum here: configure may exclude one as the previous style and still
// needs a candidate.
const std::vector<StyleWeight>& finaleStyleWeights() {
    using S = FireworksScene::ShellStyle;
    static const std::vector<StyleWeight> weights{{S::chrysanthemum, 1}, {S::willow, 1}};
    return weights;
}

} // namespace

// An unknown name falls back to the first entry, rocketSpark, without any error, so a misspelt key
// shows up as tiny sparks. The returned reference points into a static table and may be held
// across calls.
const FireworksScene::StarRecipe& FireworksScene::recipe(std::string_view name) {
    for (const auto& [key, value] : recipes()) {
        if (key == name) {
            return value;
        }
    }
    return recipes().front().second;
}

const std::vector<CelebrationColor>& FireworksScene::fireworksPalette() {
    static const std::vector<CelebrationColor> palette{
        {1.0, 0.30, 0.32, 1}, {1.0, 0.56, 0.22, 1}, {1.0, 0.84, 0.36, 1},
        {0.42, 1.0, 0.56, 1}, {0.36, 0.84, 1.0, 1}, {0.50, 0.56, 1.0, 1},
        {0.80, 0.46, 1.0, 1}, {1.0, 0.46, 0.80, 1}, {0.92, 0.95, 1.0, 1}};
    return palette;
}

CelebrationColor FireworksScene::willowColor() {
    return {1.0, 0.7, 0.3, 1};
}
CelebrationColor FireworksScene::rocketColor() {
    return {1.0, 0.78, 0.46, 1};
}
CelebrationColor FireworksScene::skyColor() {
    return {0.02, 0.03, 0.10, 1};
}

FireworksScene::FireworksScene(Vec2 size, CelebrationEnvironment environment)
    : CelebrationScene(size, std::move(environment)), m_impact(HapticStyle::soft, this->environment()) {
    m_sky = std::make_shared<SpriteNode>(TextureRef{TextureKind::skyGradient, 0}, size);
    // With the anchor in the corner, the sky covers the scene from the origin, and a resize only
    // has to change its size.
    m_sky->anchorPoint = {0, 0};
    m_sky->color = skyColor();
    m_sky->colorBlendFactor = 1;
    m_sky->alpha = 0;
    m_sky->zPosition = -1;
    addChild(m_sky);
}

void FireworksScene::didChangeSize() {
    m_sky->size = size();
}

// Draws the complete show in advance: two shells with reduced motion, otherwise five to seven with
// the last two as a finale. Clearing m_isFinishing also cancels a finish that is already posted,
// because finishAfterFade checks the flag again before calling back.
void FireworksScene::configure(bool reducedMotion, bool darkAppearance) {
    m_density = lowPowerMode() ? 0.6 : 1.0;
    m_isFinishing = false;
    m_isSkipping = false;
    m_sky->run(SceneAction::fadeAlphaTo(darkAppearance ? 0.42 : 0.58, 0.35), "sky");
    m_impact.prepare();

    const int n = reducedMotion ? 2 : 5 + static_cast<int>(randomBelow(random(), 3));
    std::vector<double> slots;
    slots.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Splits the width into n strips with one shell in each, so bursts don't pile up; the
        // shuffle hides the order.
        slots.push_back((random(0.2, 0.8) + i) / n);
    }
    shuffle(random(), slots);

    m_lastPlan.clear();
    double t = 0;
    for (int j = 0; j < n; ++j) {
        const bool isFinale = !reducedMotion && j >= n - 2;
        // Both finale shells fly as such, but only the very last is limited to the long-burning
        // styles.
        const auto& table = (j == n - 1 && !reducedMotion) ? finaleStyleWeights() : styleWeights();
        std::vector<StyleWeight> candidates;
        double total = 0;
        for (const auto& entry : table) {
            // Keeps two shells in a row from sharing a style. m_lastStyle isn't reset between
            // shows, so the rule also holds from one show to the next.
            if (m_lastStyle && entry.style == *m_lastStyle) {
                continue;
            }
            candidates.push_back(entry);
            total += entry.weight;
        }
        // Walks the weights until r falls inside one. After a peony the total is 7; r = 4.5 passes
        // chrysanthemum (2) and ring (2), leaving 0.5, which is below 1.4 and picks willow.
        double r = randomOpen(0, total);
        std::optional<ShellStyle> taken;
        for (const auto& candidate : candidates) {
            if (r < candidate.weight) {
                taken = candidate.style;
                break;
            }
            r -= candidate.weight;
        }
        // Rounding in the subtractions could let r slip past the last weight; the first candidate
        // then stands in.
        const ShellStyle style = taken ? *taken : candidates.front().style;
        m_lastStyle = style;
        const double flightTime = j == 0 ? random(0.5, 0.6) : random(0.7, 0.95);
        const double heightFraction = isFinale ? random(0.62, 0.80) : random(0.55, 0.78);
        const double xFraction = slots[static_cast<std::size_t>(j)];
        m_lastPlan.push_back({t, style, isFinale, xFraction, heightFraction, flightTime});
        scheduleLaunch(t, [this, style, isFinale, xFraction, heightFraction, flightTime] {
            launchRocket(style, isFinale, xFraction, heightFraction, flightTime);
        });
        // The gap follows the shell just planned. With n = 6, shell 4 starts the finale and shell
        // 5 comes only 0.06 to 0.18 s later, so the two go up almost together.
        t += isFinale ? random(0.06, 0.18) : random(0.30, 0.52);
    }
}

// The counter rises as soon as a launch is queued, which keeps checkFinished from ending the show
// in the gaps between rockets. It drops just before the launch adds its rocket, within the same
// action, so no update runs between the two.
void FireworksScene::scheduleLaunch(double delay, std::function<void()> launch) {
    ++m_scheduledLaunches;
    run(SceneAction::sequence(
        actionList(SceneAction::wait(delay), SceneAction::run([this, launch = std::move(launch)] {
                       --m_scheduledLaunches;
                       launch();
                   }))));
}

// Hands out a non-owning pointer; the scene owns the sprite as a child, and pooled sprites stay
// children while hidden. A reused dot still carries its last size, colour, alpha, scale and
// rotation, so the caller must set them all.
SpriteNode* FireworksScene::takeDot() {
    if (!m_dotPool.empty()) {
        SpriteNode* sprite = m_dotPool.back();
        m_dotPool.pop_back();
        sprite->isHidden = false;
        return sprite;
    }
    auto sprite = std::make_shared<SpriteNode>(TextureRef{TextureKind::sparkDot, 0}, Vec2{1, 1});
    sprite->blendMode = BlendMode::add;
    SpriteNode* raw = sprite.get();
    addChild(std::move(sprite));
    return raw;
}

SpriteNode* FireworksScene::takeTail() {
    if (!m_tailPool.empty()) {
        SpriteNode* sprite = m_tailPool.back();
        m_tailPool.pop_back();
        sprite->isHidden = false;
        return sprite;
    }
    auto sprite = std::make_shared<SpriteNode>(TextureRef{TextureKind::sparkTail, 0}, Vec2{1, 1});
    sprite->blendMode = BlendMode::add;
    // Anchored at its right end, the tail has its tip on the star and its body behind it once
    // updateStars turns it to the direction of flight.
    sprite->anchorPoint = {1, 0.5};
    SpriteNode* raw = sprite.get();
    addChild(std::move(sprite));
    return raw;
}

void FireworksScene::launchRocket(ShellStyle style, bool isFinale, double xFraction, double heightFraction,
                                  double flightTime) {
    const double W = size().x;
    const double H = size().y;
    const double s = sceneScale(size());
    Rocket rocket;
    // The burst radius is capped at 0.4 of the width. At W = 390 and scale 1 a finale peony of 145
    // * 1.18 = 171 is cut to 156.
    rocket.shell = makeShell(style, isFinale, s, 0.4 * W);
    rocket.isFinale = isFinale;
    const double m = std::min(0.12 * W, 60 * s);
    const double xb = m + (W - 2 * m) * xFraction;
    // Lowers the burst when a big shell would spill over the top. With H = 390, a fraction of 0.78
    // and a radius of 140, the height is 285 instead of 304.
    const double yb = std::min(H * heightFraction, H - 0.75 * rocket.shell.radius);
    const double x0 = xb + random(-40, 40) * s;
    const double h = yb + 12;
    rocket.position = {x0, -12};
    // Speed and gravity are solved so that the climb h ends at rest after flightTime. For h = 600
    // and 0.8 s the rocket starts at 1500 with gravity 1875: 1500 * 0.8 minus half of 1875 * 0.64
    // is 600. Changing one of the two formulas alone breaks the timing of the burst.
    rocket.velocity = {(xb - x0) / flightTime, 2 * h / flightTime};
    rocket.gravity = 2 * h / (flightTime * flightTime);
    rocket.flightTime = flightTime;
    rocket.head = takeDot();
    rocket.head->size = {9 * s, 9 * s};
    rocket.head->color = rocketColor();
    rocket.head->colorBlendFactor = 0.45;
    rocket.head->position = {x0, -12};
    rocket.head->alpha = 1;
    rocket.head->setScale(1);
    rocket.head->zRotation = 0;
    rocket.wobbleRate = random(14, 24);
    rocket.wobblePhase = random(0, 2 * kPi);
    m_rockets.push_back(std::move(rocket));
}

void FireworksScene::update(double currentTime) {
    double dt = currentTime - (m_lastUpdateTime ? *m_lastUpdateTime : currentTime);
    // After a stall the show resumes where it was instead of leaping ahead. The fourfold speed is
    // applied after the clamp, so a skipping step can reach 4/30 s.
    dt = std::clamp(dt, 0.0, 1.0 / 30.0);
    if (m_isSkipping) {
        dt *= 4;
    }
    m_lastUpdateTime = currentTime;
    if (dt > 0) {
        updateRockets(dt);
        updateStars(dt);
        // Newborn stars join only after updateStars has finished, since growing m_stars during
        // that pass would invalidate its references. They take their first step in the next frame.
        if (!m_spawned.empty()) {
            m_stars.insert(m_stars.end(), m_spawned.begin(), m_spawned.end());
            m_spawned.clear();
        }
    }
    // Checked after the merge: before it, the stars of the last rocket would not be counted and
    // the sky would fade during the final burst.
    checkFinished();
}

void FireworksScene::updateRockets(double dt) {
    const double s = sceneScale(size());
    std::size_t i = 0;
    while (i < m_rockets.size()) {
        Rocket& rocket = m_rockets[i];
        rocket.age += dt;
        const Vec2 previous = rocket.position;
        rocket.velocity.y -= rocket.gravity * dt;
        rocket.position.x += rocket.velocity.x * dt;
        rocket.position.y += rocket.velocity.y * dt;
        // The wobble touches only the drawn head; sparks and burst use the true path.
        rocket.head->position = {rocket.position.x +
                                     std::sin(rocket.age * rocket.wobbleRate + rocket.wobblePhase) * 1.3 * s,
                                 rocket.position.y};
        rocket.head->alpha = random(0.7, 1.0);
        emitRocketSparks(rocket, previous, dt, rocket.emberDebt);
        if (rocket.age >= rocket.flightTime) {
            const Shell shell = rocket.shell;
            const Vec2 at = rocket.position;
            const Vec2 velocity = rocket.velocity;
            SpriteNode* head = rocket.head;
            explode(shell, at, velocity);
            head->isHidden = true;
            m_dotPool.push_back(head);
            // The last rocket takes the freed place and i stays put, so it still gets its step in
            // this frame.
            std::swap(m_rockets[i], m_rockets.back());
            m_rockets.pop_back();
        } else {
            ++i;
        }
    }
}

void FireworksScene::emitRocketSparks(const Rocket& rocket, Vec2 previous, double dt, double& emberDebt) {
    const double s = sceneScale(size());
    // Sparks are owed at 150 a second and the fraction is carried over. At 60 frames a second that
    // is 2.5 per frame, paid as 2 and then 3, so the density doesn't depend on the frame rate.
    emberDebt += 150 * dt;
    const double k = std::floor(emberDebt);
    if (k <= 0) {
        return;
    }
    emberDebt -= k;
    const Recipe& spark = recipe("rocketSpark");
    const Vec2 current = rocket.position;
    for (int n = 0; n < static_cast<int>(k); ++n) {
        const double t = random(0, 1);
        // Random points between the old and new position fill the trail evenly; spawning at the
        // current position alone would leave clumps.
        Vec2 at = previous + (current - previous) * t;
        at.x += random(-1, 1) * s;
        const double vx = random(-22, 22) * s;
        const double vy = random(-70, -10) * s;
        const double brightness = random(0.55, 0.9);
        spawnStar(spark, rocketColor(), at, {vx, vy}, brightness);
    }
}

// Cuts the show short without a hard stop: waiting launches and rockets in flight go, while stars
// already burning play out at four times the speed. Further calls do nothing until configure
// clears the flag.
void FireworksScene::skip() {
    if (m_isSkipping) {
        return;
    }
    m_isSkipping = true;
    removeAllActions();
    // The removed actions can no longer count themselves down; a leftover count would keep
    // checkFinished waiting for ever.
    m_scheduledLaunches = 0;
    for (auto& rocket : m_rockets) {
        rocket.head->isHidden = true;
        m_dotPool.push_back(rocket.head);
    }
    m_rockets.clear();
}

void FireworksScene::checkFinished() {
    if (m_isFinishing || m_scheduledLaunches != 0 || !m_rockets.empty() || !m_stars.empty()) {
        return;
    }
    // Set before the fade starts, so later frames don't start it again.
    m_isFinishing = true;
    m_sky->run(SceneAction::sequence(
                   actionList(SceneAction::fadeOut(0.45), SceneAction::run([this] { finishAfterFade(); }))),
               "sky");
}

void FireworksScene::finishAfterFade() {
    // Goes through the post hook so that, where the hook defers, the callback runs outside the
    // scene's own frame and may release the scene.
    postWhileAlive([this] {
        if (m_isFinishing && onFinished) {
            onFinished();
        }
    });
}

CelebrationColor FireworksScene::randomPaletteColor(std::size_t* index) {
    const auto& palette = fireworksPalette();
    if (palette.empty()) {
        return CelebrationColor::white(1);
    }
    const auto i = static_cast<std::size_t>(randomBelow(random(), palette.size()));
    if (index != nullptr) {
        *index = i;
    }
    return palette[i];
}

CelebrationColor FireworksScene::jitteredColor(const CelebrationColor& color) {
    HsbColor hsb = toHsb(color);
    // Hue is a circle, and fmod keeps the sign: 0.01 shifted by -0.025 gives -0.015, which wraps
    // to 0.985.
    double hue = std::fmod(hsb.hue + random(-0.025, 0.025), 1.0);
    if (hue < 0) {
        hue += 1;
    }
    hsb.hue = hue;
    hsb.saturation = std::min(hsb.saturation * random(0.9, 1.05), 1.0);
    hsb.brightness = std::min(hsb.brightness * random(0.92, 1.0), 1.0);
    return fromHsb(hsb);
}

// Draws the look of one shell. Finale and style factors are applied to the radius first and the
// cap last, so no combination exceeds maxRadius.
FireworksScene::Shell FireworksScene::makeShell(ShellStyle style, bool isFinale, double scale,
                                                double maxRadius) {
    std::size_t pIndex = 0;
    std::size_t qIndex = 0;
    const CelebrationColor p = randomPaletteColor(&pIndex);
    CelebrationColor q = randomPaletteColor(&qIndex);
    // The second colour is redrawn until it differs from the first; without the size test a
    // palette of one would loop for ever.
    while (qIndex == pIndex && fireworksPalette().size() > 1) {
        q = randomPaletteColor(&qIndex);
    }
    double r = random(105, 145) * scale;
    if (isFinale) {
        r *= 1.18;
    }
    switch (style) {
    case ShellStyle::ring:
        r *= 0.9;
        break;
    case ShellStyle::crossette:
        r *= 0.8;
        break;
    case ShellStyle::willow:
        r *= 1.05;
        break;
    case ShellStyle::peony:
    case ShellStyle::chrysanthemum:
        break;
    }
    // Willow skips this draw because explode gives its stars a fixed colour; its drawn colours
    // still tint the bloom.
    const bool twoColors = style == ShellStyle::willow ? false : randomOpen(0, 1) < 0.3;
    Shell shell;
    shell.style = style;
    shell.primary = jitteredColor(p);
    shell.secondary = jitteredColor(q);
    if (twoColors) {
        const CelebrationColor first = jitteredColor(p);
        shell.colors = {first, jitteredColor(q)};
    } else {
        shell.colors = {jitteredColor(p)};
    }
    shell.radius = std::min(r, maxRadius);
    // Both flags are drawn for all styles, though explode reads hasPistil only for peony and ring,
    // and crackles only for peony.
    shell.hasPistil = randomOpen(0, 1) < 0.55;
    shell.crackles = randomOpen(0, 1) < 0.35;
    return shell;
}

// At low-power density 0.6, a base of 74 gives 40 to 49 stars.
int FireworksScene::scaledCount(double base) {
    return static_cast<int>(std::round(m_density * base * random(0.9, 1.1)));
}

// Spreads n unit vectors evenly over a sphere by stepping round with the golden angle while y
// falls in equal steps; n = 4 gives y = 0.75, 0.25, -0.25 and -0.75. Two random rotations then
// turn the pattern, so its poles don't show at the same place in each burst.
std::vector<std::array<double, 3>> FireworksScene::sphereDirections(int n) {
    std::vector<std::array<double, 3>> directions;
    if (n < 1) {
        return directions;
    }
    const double phi0 = randomOpen(0, 2 * kPi);
    const double tiltX = randomOpen(0, 2 * kPi);
    const double beta = randomOpen(0, 2 * kPi);
    const double ca = std::cos(tiltX);
    const double sa = std::sin(tiltX);
    const double cb = std::cos(beta);
    const double sb = std::sin(beta);
    directions.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double theta = phi0 + i * 2.399963229728653;
        const double y = 1 - 2 * (i + 0.5) / n;
        const double rho = std::sqrt(std::max(1 - y * y, 0.0));
        const double x = rho * std::cos(theta);
        const double z = rho * std::sin(theta);
        const double y1 = y * ca - z * sa;
        const double z1 = y * sa + z * ca;
        directions.push_back({x * cb - y1 * sb, x * sb + y1 * cb, z1});
    }
    return directions;
}

// Tilts a circle out of the screen plane and spins it. The tilt limits keep the short axis between
// about 0.97 and 0.36 of the long one, so the ring doesn't collapse into a line.
std::vector<std::array<double, 3>> FireworksScene::ringDirections(int n) {
    std::vector<std::array<double, 3>> directions;
    if (n < 1) {
        return directions;
    }
    const double tilt = random(0.25, 1.2);
    const double beta = randomOpen(0, 2 * kPi);
    const double phi0 = randomOpen(0, 2 * kPi);
    const double cb = std::cos(beta);
    const double sb = std::sin(beta);
    directions.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double theta = phi0 + 2 * kPi * i / n;
        const double x = std::cos(theta);
        const double y = std::cos(tilt) * std::sin(theta);
        const double z = std::sin(tilt) * std::sin(theta);
        directions.push_back({x * cb - y * sb, x * sb + y * cb, z});
    }
    return directions;
}

// Adds a short bright core and a wide faint halo. They take no pooled sprites and remove
// themselves by action, so checkFinished doesn't count them and the faster clock of a skip doesn't
// reach them.
void FireworksScene::burstBloom(const Shell& shell, Vec2 at) {
    auto core = std::make_shared<SpriteNode>(TextureRef{TextureKind::sparkDot, 0},
                                             Vec2{0.9 * shell.radius, 0.9 * shell.radius});
    core->blendMode = BlendMode::add;
    core->position = at;
    core->color = shell.primary;
    core->colorBlendFactor = 0.35;
    core->setScale(0.3);
    core->run(SceneAction::sequence(
        actionList(SceneAction::group(actionList(SceneAction::scaleTo(1.0, 0.22, ActionTiming::easeOut),
                                                 SceneAction::fadeOut(0.3))),
                   SceneAction::removeFromParent())));
    addChild(core);
    auto halo = std::make_shared<SpriteNode>(TextureRef{TextureKind::sparkDot, 0},
                                             Vec2{3.2 * shell.radius, 3.2 * shell.radius});
    halo->blendMode = BlendMode::add;
    halo->position = at;
    halo->color = shell.primary;
    halo->colorBlendFactor = 1.0;
    halo->alpha = 0.16;
    halo->run(SceneAction::sequence(
        actionList(SceneAction::fadeOut(0.9, ActionTiming::easeOut), SceneAction::removeFromParent())));
    addChild(halo);
}

void FireworksScene::explode(const Shell& shell, Vec2 at, Vec2 velocity) {
    const double s = sceneScale(size());
    burstBloom(shell, at);
    // Bigger shells hit harder: a radius of 128 at scale 1 gives 0.4 + 0.4 = 0.8.
    m_impact.impactOccurred(std::min(shell.radius / (320 * s) + 0.4, 1.0));
    const Vec2 drift = velocity * 0.15;

    const auto burst = [&](int count, bool ring, double factor, const std::vector<CelebrationColor>& colors,
                           const Recipe& starRecipe) {
        const auto directions = ring ? ringDirections(count) : sphereDirections(count);
        for (const auto& direction : directions) {
            // The factor passed for each style equals its recipe's drag, times 0.42 or 0.35 for a
            // pistil. A star slowed at rate d travels about v / d, so a peony of radius 120 starts
            // near 312 and comes to rest near 120. Change a drag in the recipes and the factor
            // below must change with it.
            const double speed = shell.radius * factor * random(0.94, 1.06);
            const CelebrationColor color =
                colors.empty() ? CelebrationColor::white(1) : randomElement(random(), colors);
            // The third component is depth: it doesn't move the star, but brightens it from 0.68
            // at the back to 1.0 at the front.
            spawnStar(starRecipe, color, at, {drift.x + speed * direction[0], drift.y + speed * direction[1]},
                      0.68 + 0.16 * (direction[2] + 1));
        }
    };

    switch (shell.style) {
    case ShellStyle::peony: {
        // A copy, because crackling is decided per shell and the table is shared.
        Recipe peony = recipe("peony");
        peony.crackles = shell.crackles;
        burst(scaledCount(74), false, 2.6, shell.colors, peony);
        if (shell.hasPistil) {
            burst(scaledCount(28), false, 0.42 * 2.8, {shell.secondary}, recipe("pistil"));
        }
        break;
    }
    case ShellStyle::chrysanthemum:
        burst(scaledCount(96), false, 2.3, shell.colors, recipe("chrysanthemum"));
        break;
    case ShellStyle::ring:
        burst(scaledCount(46), true, 2.7, shell.colors, recipe("ring"));
        if (shell.hasPistil) {
            burst(scaledCount(22), false, 0.35 * 2.8, {shell.secondary}, recipe("pistil"));
        }
        break;
    case ShellStyle::willow:
        burst(scaledCount(54), false, 3.0, {willowColor()}, recipe("willow"));
        break;
    case ShellStyle::crossette:
        // Low density would leave at most 7 of these; the floor of 8 keeps enough stars for the
        // later split to read as a pattern.
        burst(std::max(scaledCount(11), 8), false, 1.5, shell.colors, recipe("crossette"));
        break;
    }
}

// Turns a recipe into a live star and queues it in m_spawned. Scale is applied here to size,
// gravity and tail, but the velocity must arrive already scaled. Head and tail stay transparent
// until updateStars first places them.
void FireworksScene::spawnStar(const StarRecipe& starRecipe, const CelebrationColor& color, Vec2 at,
                               Vec2 velocity, double brightness) {
    const double s = sceneScale(size());
    Star star;
    star.size = random(0.85, 1.15) * starRecipe.size * s;
    star.head = takeDot();
    star.head->size = {3 * star.size, 3 * star.size};
    star.head->color = color;
    star.head->colorBlendFactor = starRecipe.whiteHot ? 0.2 : 1.0;
    star.head->position = at;
    star.head->alpha = 0;
    star.head->setScale(1);
    star.head->zRotation = 0;
    if (starRecipe.tailFactor > 0) {
        star.tail = takeTail();
        star.tail->color = color;
        star.tail->alpha = 0;
    }
    star.lifetime = random(starRecipe.lifetimeMin, starRecipe.lifetimeMax);
    star.position = at;
    star.velocity = velocity;
    star.drag = starRecipe.drag;
    star.gravity = starRecipe.gravity * s;
    star.color = color;
    star.brightness = brightness;
    star.tailFactor = starRecipe.tailFactor;
    star.maxTail = starRecipe.maxTail * s;
    star.whiteHot = starRecipe.whiteHot;
    // Progress stays below 1 for a living star, so 2.0 means it doesn't strobe.
    star.strobeFrom = starRecipe.strobeFrom ? *starRecipe.strobeFrom + random(-0.06, 0.08) : 2.0;
    star.strobeRate = 2 * kPi * random(11, 19);
    star.strobePhase = random(0, 2 * kPi);
    star.emberRate = starRecipe.emberRate;
    if (starRecipe.splitAt) {
        star.splitAt = random(starRecipe.splitAt->first, starRecipe.splitAt->second);
    }
    star.crackles = starRecipe.crackles;
    m_spawned.push_back(star);
}

// Returns the sprites to their pools before the slot is overwritten. The last star then moves into
// this index, so the caller must not advance, and a reference to the old star now means another
// one.
void FireworksScene::removeStar(std::size_t index) {
    Star& star = m_stars[index];
    star.head->isHidden = true;
    m_dotPool.push_back(star.head);
    if (star.tail != nullptr) {
        star.tail->isHidden = true;
        m_tailPool.push_back(star.tail);
    }
    if (index + 1 != m_stars.size()) {
        m_stars[index] = m_stars.back();
    }
    m_stars.pop_back();
}

void FireworksScene::updateStars(double dt) {
    const double s = sceneScale(size());
    const Recipe& fragment = recipe("crossetteFragment");
    const Recipe& flash = recipe("flash");
    const Recipe& ember = recipe("ember");
    std::size_t i = 0;
    while (i < m_stars.size()) {
        Star& star = m_stars[i];
        star.age += dt;
        // A crossette lives exactly 1 s and splits between 0.42 and 0.56 s, so the split comes
        // before its natural end. The four fragments leave at right angles, at 108 * s or more
        // even if the parent has slowed down, and their recipe has no split of its own.
        if (star.splitAt && star.age >= *star.splitAt) {
            const double speed = star.velocity.length();
            const double a = std::atan2(star.velocity.y, star.velocity.x) + random(-0.4, 0.4);
            const double v = std::max(1.1 * speed, 108 * s);
            const Vec2 at = star.position;
            const CelebrationColor color = star.color;
            const double brightness = star.brightness;
            for (int k = 0; k < 4; ++k) {
                const double phi = a + k * kPi / 2;
                spawnStar(fragment, color, at, {v * std::cos(phi), v * std::sin(phi)}, brightness);
            }
            spawnStar(flash, CelebrationColor::white(1), at, {}, random(0.7, 1.0));
            removeStar(i);
            continue;
        }
        const double p = star.age / star.lifetime;
        if (p >= 1) {
            // About half of the crackling stars end in a white flash. The flash recipe doesn't
            // crackle, so this doesn't chain.
            if (star.crackles && randomFlag()) {
                spawnStar(flash, CelebrationColor::white(1), star.position, {}, random(0.7, 1.0));
            }
            removeStar(i);
            continue;
        }
        // Exponential decay slows a star equally over a given time, whatever the frame rate; a
        // plain 1 - drag * dt would not.
        const double f = std::exp(-star.drag * dt);
        star.velocity.x *= f;
        star.velocity.y = star.velocity.y * f - star.gravity * dt;
        star.position += star.velocity * dt;

        // Full brightness up to 60% of the life, then a curved fade: at p = 0.8 it is 0.5 to the
        // power 1.4, about 0.38.
        const double envelope = p < 0.6 ? 1.0 : std::pow(std::max(0.0, (1 - p) / 0.4), 1.4);
        double starAlpha = envelope * star.brightness * random(0.86, 1.0);
        // White-hot stars start at a blend of 0.2 and reach their full colour at p = 0.16.
        double blend = (star.whiteHot && 5 * p + 0.2 < 1) ? 5 * p + 0.2 : 1.0;
        const bool strobing = p > star.strobeFrom;
        if (strobing) {
            // Flips between slightly brighter and almost dark; the threshold of 0.1 makes the dark
            // part a little longer.
            starAlpha *= std::sin(star.age * star.strobeRate + star.strobePhase) > 0.1 ? 1.1 : 0.08;
            blend = 0.3;
        }
        SpriteNode& head = *star.head;
        head.position = star.position;
        head.alpha = starAlpha;
        head.colorBlendFactor = blend;
        head.setScale(1 - 0.4 * p);
        if (star.tail != nullptr) {
            SpriteNode& tail = *star.tail;
            // The tail shows the distance covered in tailFactor seconds: 312 * 0.05 is 15.6 for a
            // fresh peony star, below its cap of 30. As the star slows the tail shrinks, dims once
            // it is shorter than twice the star size, and goes out at 1.
            const double length = std::min(star.maxTail, star.velocity.length() * star.tailFactor);
            if (strobing || length <= 1) {
                tail.alpha = 0;
            } else {
                tail.position = star.position;
                tail.zRotation = std::atan2(star.velocity.y, star.velocity.x);
                tail.size = {length, 0.85 * star.size};
                tail.alpha = starAlpha * 0.75 * std::min(length / (2 * star.size), 1.0);
                tail.colorBlendFactor = blend;
            }
        }
        // Waiting stars count towards the cap as well, or one frame could overshoot it unnoticed.
        // While the cap holds, no debt builds up, so there is no sudden shower afterwards. A
        // willow star owes 24 embers a second, about one every 2.5 frames at 60 frames a second.
        if (star.emberRate > 0 && m_stars.size() + m_spawned.size() < kEmberCap) {
            star.emberDebt += star.emberRate * dt;
            while (star.emberDebt >= 1) {
                star.emberDebt -= 1;
                // spawnStar may grow `m_spawned`, never `m_stars`: the reference stays valid.
                const Vec2 velocity{0.12 * star.velocity.x + random(-8, 8) * s,
                                    0.12 * star.velocity.y + random(-8, 4) * s};
                spawnStar(ember, star.color, star.position, velocity, starAlpha * 0.8);
            }
        }
        ++i;
    }
}

} // namespace brisvel::core
