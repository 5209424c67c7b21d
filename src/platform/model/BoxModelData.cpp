/*
 * Reads a list of boxes from a data table, checking it on the way, and appends such a list to an
 * object's BlockyModel.
 */
#include "platform/model/BoxModelData.h"

#include "platform/core/GameObject.h"
#include "platform/data/DataFile.h"
#include "platform/model/BlockyModel.h"

namespace quarrow {
BoxList ReadBoxes(const DataTable& t, std::string_view key) {
    BoxList out;
    for (const DataTable& box : t.Tables(key)) {
        BoxData b;
        b.size = box.Vec3("size");
        if (b.size.x <= 0.0f || b.size.y <= 0.0f || b.size.z <= 0.0f)
            box.Fail("size", "every side must be above 0");
        b.at = box.Vec3("at");
        b.colour = box.Colour("colour");
        b.emissive = box.Float("emissive", 0.0f);
        b.accent = box.Float("accent", 0.0f);
        out.push_back(b);
    }
    // An empty list is refused here, after the loop.
    if (out.empty()) t.Fail(key, "a model needs at least one box");
    return out;
}

BlockyModel& AddBoxes(GameObject& object, const BoxList& boxes) {
    BlockyModel* model = object.GetComponent<BlockyModel>();
    if (!model) model = &object.AddComponent<BlockyModel>();
    // AddBox takes no glow, so it is set through the returned reference; accent is not passed on
    // to the model.
    for (const BoxData& b : boxes) model->AddBox(b.size, b.at, b.colour).emissive = b.emissive;
    return *model;
}

}  // namespace quarrow
