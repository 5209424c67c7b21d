/*
 * Turns the engine's active objects into the flat lists of boxes, decals and lights held by a
 * GatheredScene. Gather runs the stages in a fixed order: one pass sorts components by kind, then
 * models, markers and lights are added to the freshly cleared scene. Moving models in view of the
 * camera or the shadows are packed anew each frame; still ones are packed once and their solid
 * boxes drawn from a merged list, rebuilt when the generation counter moves. The frame counter
 * ties the caches together, since an entry not stamped with the current frame is dropped.
 */
#include "platform/render/SceneGather.h"

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/model/Effects.h"
#include "platform/model/Light.h"
#include "platform/model/ModelInstances.h"
#include "platform/model/RenderSettings.h"
#include "platform/model/SceneLighting.h"
#include "platform/model/WorldMarkers.h"
#include "platform/render/BoxTextures.h"
#include "platform/render/ShadowMaps.h"

namespace quarrow {
namespace {

// Eyes, mouths, wounds and other thin plates on a model's faces, and crumbs: their shadows lie
// inside their model's or are a texel or two of the map. Leaving them out spares the shadow
// pass a quarter of a character's boxes.
bool CastsVisibleShadow(const GpuInstance& g) {
    // The instance holds its matrix row by row, four values to a row, so entries 0, 4 and 8 form
    // the first column; its length is the box's world size along that axis.
    float d[3] = {glm::length(glm::vec3(g.rows[0], g.rows[4], g.rows[8])),
                  glm::length(glm::vec3(g.rows[1], g.rows[5], g.rows[9])),
                  glm::length(glm::vec3(g.rows[2], g.rows[6], g.rows[10]))};
    // Ascending order makes the tests independent of how the box is turned. A 0.03 x 0.2 x 0.5
    // plate is left out, while a 0.03 x 0.5 x 0.5 panel still casts because its middle side
    // exceeds 0.25.
    std::sort(d, d + 3);
    const bool thinPlate = d[0] <= 0.04f && d[1] <= 0.25f;
    const bool crumb = d[2] < 0.1f;
    return !thinPlate && !crumb;
}

// The longest column is the largest stretch along an axis, so a radius multiplied by it still
// covers an unevenly scaled model: scale (1, 3, 1) gives 3.
float MaxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// hidden: per box, the faces never seen (HiddenFaces), or null.
void Pack(const std::vector<BoxInstance>& boxes, const std::uint8_t* hidden,
          const BoxTextures& textures, std::vector<GpuInstance>& solid,
          std::vector<GpuInstance>& seeThrough) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const BoxInstance& b = boxes[i];
        const int layer = b.texture ? textures.Layer(*b.texture) : 0;
        GpuInstance g = PackInstance(b.world, b.colour, b.emissive, layer);
        // Written after packing, and indexed like the boxes, so a non-null array needs one entry
        // per box in the same order.
        if (hidden) HiddenFaceMask(g) = hidden[i];
        (b.colour.a < 0.999f ? seeThrough : solid).push_back(g);
    }
}

}  // namespace

// The vectors keep their capacity for the next frame. The sun's direction and shadow flag are not
// reset, so they mean something only while hasSun is true.
void GatheredScene::Clear() {
    solid.clear();
    seeThrough.clear();
    casters.clear();
    decals.clear();
    spots.clear();
    points.clear();
    hasSun = false;
    sunColour = glm::vec3(0.0f);
    models = culled = 0;
}

// Turns the z axis onto the line, then stretches the box to the line's length and centres it
// between the ends. From (0,0,0) to (0,0,4) with width 0.1 it is 0.1 x 0.1 x 4 around (0,0,2).
GpuInstance LineBox(glm::vec3 a, glm::vec3 b, float width, const glm::vec4& colour) {
    const glm::vec3 d = b - a;
    const float length = glm::length(d);
    // Ends that coincide have no direction and would divide by zero, so they get the identity
    // rotation (w comes first).
    const glm::quat r =
        length > 1e-5f ? glm::rotation(glm::vec3(0, 0, 1), d / length) : glm::quat(1, 0, 0, 0);
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= width;
    m[1] *= width;
    m[2] *= std::max(length, 1e-4f);
    m[3] = glm::vec4((a + b) * 0.5f, 1.0f);
    return PackInstance(m, colour, 1.0f, 0);
}

void SceneGather::Gather(Engine& engine, const Frustum& view, const Frustum* shadowView,
                         glm::vec3 focus, const BoxTextures& textures,
                         const RenderSettings& settings, GatheredScene& out) {
    out.Clear();
    // Raised before anything is stamped. The first frame is thus 1, which leaves 0 to mark a cache
    // entry that was just created.
    ++frame_;
    Collect(engine);
    GatherModels(view, shadowView, textures, out);
    GatherMarkers(engine, view, out);
    GatherLights(engine, focus, settings, out);
    poses_.EndFrame();
}

// The dynamic casts run once per concrete type; later components of that type cost one lookup. A
// class derived from Light gets its own entry, also of kind Light.
SceneGather::Kind SceneGather::KindOf(const Component& c) {
    const std::type_info* type = &typeid(c);
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    Kind k = Kind::Other;
    if (dynamic_cast<const BlockyModel*>(&c))
        k = Kind::Model;
    else if (dynamic_cast<const Light*>(&c))
        k = Kind::Light;
    else if (dynamic_cast<const Decal*>(&c))
        k = Kind::Decal;
    else if (dynamic_cast<const LineRenderer*>(&c))
        k = Kind::Line;
    kinds_.emplace(type, k);
    return k;
}

// The lists hold raw pointers that are good for this frame only. Inactive objects are left out
// here, but each component's enabled flag is checked by the later stages.
void SceneGather::Collect(Engine& engine) {
    // One pass over every object instead of one per component type: a level has thousands.
    models_.clear();
    lights_.clear();
    decals_.clear();
    lines_.clear();
    for (GameObject* o : engine.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& owned : o->components()) {
            Component* c = owned.get();
            switch (KindOf(*c)) {
                case Kind::Model:
                    models_.push_back(static_cast<BlockyModel*>(c));
                    break;
                case Kind::Light:
                    lights_.push_back(static_cast<Light*>(c));
                    break;
                case Kind::Decal:
                    decals_.push_back(static_cast<Decal*>(c));
                    break;
                case Kind::Line:
                    lines_.push_back(static_cast<LineRenderer*>(c));
                    break;
                case Kind::Other:
                    break;
            }
        }
    }
}

void SceneGather::GatherModels(const Frustum& view, const Frustum* shadowView,
                               const BoxTextures& textures, GatheredScene& out) {
    std::vector<BoxInstance>& boxes = boxes_;
    for (BlockyModel* m : models_) {
        // A still model skipped here is not stamped, so its entry is dropped below and it is
        // packed again when it is next shown.
        if (!m->enabled || !m->visible || m->boxes.empty()) continue;
        ++out.models;
        const bool casts = m->castsShadow && shadowView;
        if (m->isStatic) {
            StaticEntry& e = statics_[m->gameObject().id()];
            // While the entry lives, later changes to the model's transform, boxes or colours are
            // not picked up. Raising the generation makes the merge below take in the new boxes.
            if (e.seen == 0) {  // first sight: pack once
                ++generation_;
                const glm::mat4 world = m->transform().localToWorld();
                boxes.clear();
                AppendModelBoxes(*m, nullptr, world, boxes);
                Pack(boxes, nullptr, textures, e.solid, e.seeThrough);
                e.centre = glm::vec3(world[3]);
                e.radius = ModelRadius(*m) * MaxScale(world);
                e.casts = m->castsShadow;
            }
            e.seen = frame_;
            // Solid still boxes are drawn merged (below); see-through ones as they are.
            if (!e.seeThrough.empty() && view.IntersectsSphere(e.centre, e.radius))
                out.seeThrough.insert(out.seeThrough.end(), e.seeThrough.begin(),
                                      e.seeThrough.end());
            continue;
        }
        // The same in-between matrix serves for culling and for packing, so the tested sphere
        // matches what is drawn.
        const glm::mat4 world = poses_.World(m->gameObject().id(), m->transform().localToWorld());
        const glm::vec3 centre(world[3]);
        const float radius = ModelRadius(*m) * MaxScale(world);
        const bool inView = view.IntersectsSphere(centre, radius);
        const bool inShadow = casts && shadowView->IntersectsSphere(centre, radius);
        if (!inView) ++out.culled;
        // A model outside the camera's view goes on if its shadow may be needed, though it already
        // counts as culled.
        if (!inView && !inShadow) continue;
        boxes.clear();
        const Pose* pose = FindPose(*m);
        AppendModelBoxes(*m, pose, world, boxes);
        // These sizes mark where this model's boxes begin in the shared lists. The caster code
        // reads the solid tail from there, so see-through boxes cast nothing.
        const std::size_t solidBefore = out.solid.size(), seeBefore = out.seeThrough.size();
        // Faces inside the model's other boxes are never seen: the view leaves them out.
        HiddenFaces(PlanOf(*m), boxes, hidden_);
        Pack(boxes, hidden_.data(), textures, out.solid, out.seeThrough);
        // Characters (posed models) of small boxes cast one box around them.
        if (inShadow && pose && out.solid.size() > solidBefore &&
            std::all_of(out.solid.begin() + std::ptrdiff_t(solidBefore), out.solid.end(),
                        ReadsStillShadows))
            out.casters.push_back(
                CasterProxy(out.solid.data() + solidBefore, out.solid.size() - solidBefore, world));
        else if (inShadow)
            for (std::size_t i = solidBefore; i < out.solid.size(); ++i)
                if (CastsVisibleShadow(out.solid[i])) {
                    // A face may be hidden by a box that casts no shadow: the map draws it.
                    out.casters.push_back(out.solid[i]);
                    HiddenFaceMask(out.casters.back()) = 0;
                }
        // This must come after the casters are copied. With 40 solid boxes before and 12 added,
        // the casters are taken from the last 12 and the list shrinks back to 40.
        if (!inView) {  // only wanted for its shadow
            out.solid.resize(solidBefore);
            out.seeThrough.resize(seeBefore);
        }
    }
    // This also forgets models that were merely out of both views; they are planned anew when they
    // return.
    std::erase_if(facePlans_, [&](const auto& kv) { return kv.second.seen != frame_; });
    // Static objects not seen this frame were destroyed: forget them.
    if (std::erase_if(statics_, [&](const auto& kv) { return kv.second.seen != frame_; }) > 0)
        ++generation_;
    // Runs after the erasing, so vanished models are not merged, and at most once a frame however
    // many came or went. The counters start at 0 and 1, so the first frame always merges.
    if (mergedGeneration_ != generation_) MergeStatics();
    for (const MergedBox& b : merged_) {
        if (view.IntersectsSphere(b.centre, b.radius))
            out.solid.push_back(b.box);
        else
            ++out.culled;
    }
}

// A plan is reused until the model's shape key changes. The test for seen being 0 covers a new
// entry, whose key of 0 has not been computed from anything. The returned reference lives in the
// map, until the entry is erased.
const HiddenFacePlan& SceneGather::PlanOf(const BlockyModel& model) {
    FacePlan& p = facePlans_[model.gameObject().id()];
    const std::uint64_t key = ShapeKey(model);
    if (p.seen == 0 || p.key != key) {
        p.plan = PlanHiddenFaces(model);
        p.key = key;
    }
    p.seen = frame_;
    return p.plan;
}

// Each box carries its model's casts flag along, because the merged list is all that
// CollectStaticCasters looks at.
void SceneGather::MergeStatics() {
    std::vector<StillBox> still;
    for (const auto& [id, e] : statics_)
        for (const GpuInstance& g : e.solid) still.push_back({g, e.casts});
    merged_ = MergeStillBoxes(still);
    mergedGeneration_ = generation_;
}

// Reads the list left by the last Gather, so call it after that. Boxes are tested against the
// given frustum alone, whether or not the camera sees them.
void SceneGather::CollectStaticCasters(const Frustum& frustum,
                                       std::vector<GpuInstance>& out) const {
    for (const MergedBox& b : merged_)
        if (b.casts && frustum.IntersectsSphere(b.centre, b.radius)) out.push_back(b.box);
}

// Runs after GatherModels has copied its casters, so lines added to the solid list here cast no
// shadow.
void SceneGather::GatherMarkers(Engine& engine, const Frustum& view, GatheredScene& out) {
    for (Decal* d : decals_) {
        if (!d->enabled) continue;
        const glm::vec3 p = d->transform().position() + glm::vec3(0, d->height, 0);
        if (!view.IntersectsSphere(p, std::max(d->size.x, d->size.y))) continue;
        // Read from the right: scale, turn about the vertical axis, then move. The decal lies
        // flat, so size.y stretches it along z.
        glm::mat4 m =
            glm::translate(glm::mat4(1.0f), p) *
            glm::rotate(glm::mat4(1.0f), glm::radians(d->transform().yaw()), glm::vec3(0, 1, 0)) *
            glm::scale(glm::mat4(1.0f), glm::vec3(d->size.x, 1.0f, d->size.y));
        out.decals.push_back(PackInstance(m, d->colour, 0.0f, 0, d->round ? 1.0f : 0.0f));
    }
    // Growing the bounds by the width gives a straight line some thickness to test: (0,1,0) to
    // (5,1,0) at width 0.1 spans 0.9 to 1.1 in y.
    auto addLine = [&](glm::vec3 a, glm::vec3 b, float width, const glm::vec4& colour) {
        const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
        if (!view.IntersectsBox(lo - width, hi + width)) return;
        (colour.a < 0.999f ? out.seeThrough : out.solid).push_back(LineBox(a, b, width, colour));
    };
    for (LineRenderer* l : lines_) {
        if (!l->enabled) continue;
        // Starting at 1 joins each point to the one before, so fewer than two points draw nothing.
        for (std::size_t i = 1; i < l->positions.size(); ++i)
            addLine(l->positions[i - 1], l->positions[i], l->width, l->colour);
    }
    if (Effects* fx = engine.Get<Effects>())
        for (const LineRequest& r : fx->lines()) addLine(r.from, r.to, r.width, r.colour);
}

void SceneGather::GatherLights(Engine& engine, glm::vec3 focus, const RenderSettings& settings,
                               GatheredScene& out) {
    SceneLighting& lighting = SceneLighting::Of(engine);
    out.ambient = glm::vec3(lighting.ambientColour);
    out.background = lighting.backgroundColour;
    // The sun is handled apart from the other lights, and directional lights are skipped in the
    // loop below so that it is not added twice.
    if (Light* sun = lighting.ActiveDirectional(engine)) {
        out.hasSun = true;
        out.sunDirection = glm::normalize(sun->transform().forward());
        out.sunColour = sun->colour * sun->intensity;
        out.sunCastsShadows = sun->castsShadows;
    }
    // Ambient, background and sun are already set, so this setting turns off only the spot and
    // point lights.
    if (!settings.localLights) return;
    for (Light* l : lights_) {
        if (!l->enabled || l->type == LightType::Directional || l->intensity <= 0.0f) continue;
        LocalLight ll;
        ll.position = l->transform().position();
        ll.direction = glm::normalize(l->transform().forward());
        ll.colour = l->colour * l->intensity;
        ll.range = std::max(l->range, 0.01f);
        // The angles are full cone widths, hence the halving: 60 degrees outside and 40 inside
        // give cosines of about 0.866 and 0.940. The smaller angle has the larger cosine.
        ll.cosOuter = std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f));
        ll.cosInner = std::cos(glm::radians(
            std::clamp(std::min(l->innerSpotAngle, l->spotAngle), 0.0f, 179.0f) * 0.5f));
        // Keeps a gap between the two cosines when the angles are equal: 60 and 60 give about
        // 0.866 and 0.867.
        if (ll.cosInner <= ll.cosOuter) ll.cosInner = ll.cosOuter + 1e-3f;
        (l->type == LightType::Spot ? out.spots : out.points).push_back(ll);
    }
    // The renderer draws a handful: the ones nearest to where the player looks win.
    auto nearest = [&](std::vector<LocalLight>& v, int keep) {
        // Ranks by distance to the edge of a light's reach: one 10 away with range 8 scores 2 and
        // beats one 5 away with range 1, which scores 4.
        std::sort(v.begin(), v.end(), [&](const LocalLight& a, const LocalLight& b) {
            return glm::distance(a.position, focus) - a.range <
                   glm::distance(b.position, focus) - b.range;
        });
        // A negative limit is treated as zero and empties the list.
        if (int(v.size()) > keep) v.resize(std::size_t(std::max(keep, 0)));
    };
    nearest(out.spots, settings.maxSpotLights);
    nearest(out.points, settings.maxPointLights);
}

}  // namespace quarrow
