#pragma once

#include "core/celebration/celebrationscene.h"

#include <QSizeF>

class QPainter;

namespace brisvel::ui {

class CelebrationTextures;

// Draws a celebration scene with QPainter into a view of the scene's size: nodes in depth order
// (tree order among equal depths), sprites from the tinted texture cache, additive sprites with
// CompositionMode_Plus, shapes as stroked paths. The scene's y axis points up; the view's down.
void paintCelebrationScene(QPainter& painter, const core::CelebrationScene& scene, CelebrationTextures& textures);

} // namespace brisvel::ui
