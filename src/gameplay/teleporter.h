#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "puzzle/puzzle_enums.h"

namespace sw::engine {
class GameObject;
}

namespace sw {

// One end of a teleporter pair. The destination is in its description (the
// movement engine reads it through the board's obstacle map); the object only
// shows the pair colour: the looks "Type1".."Type3" under its "Visual" child.
class Teleporter : public engine::ComponentT<Teleporter> {
public:
    void Awake() override;

    TeleporterType GetTeleporterType() const { return _teleporterType; }
    void SetTeleporterType(TeleporterType teleporterType);

private:
    TeleporterType _teleporterType = TeleporterType::Type1;
    std::vector<engine::GameObject*> _teleporterTypes;
};

}  // namespace sw
