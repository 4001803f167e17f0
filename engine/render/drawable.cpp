/*
 * Joins the Renderer on creation and leaves it from destroyed() or the destructor, whichever finds
 * renderer_ set; also computes the sorting depth.
 */
#include "engine/render/drawable.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace eng {

Drawable::~Drawable() {
  if (renderer_) renderer_->remove(*this);
}

float Drawable::sortDepth() const { return object().worldDepth() + sortingOffset; }

void Drawable::created() { engine().system<Renderer>().add(*this); }

void Drawable::destroyed() {
  if (renderer_) renderer_->remove(*this);
}

}  // namespace eng
