/*
 * Shows one of three numbered looks for the pair colour; Awake collects them, then reapplies the
 * stored type, so one set earlier still shows.
 */
#include "gameplay/teleporter.h"

#include "gameplay/board_parts.h"
#include "platform/engine/game_object.h"

namespace sw {

void Teleporter::Awake() {
    _teleporterTypes = board_parts::NumberedChildren(&board_parts::VisualOf(GetTransform()), "Type", 3);
    SetTeleporterType(_teleporterType);
}

void Teleporter::SetTeleporterType(TeleporterType teleporterType) {
    _teleporterType = teleporterType;
    board_parts::ShowOnly(_teleporterTypes, static_cast<int>(teleporterType));
}

}  // namespace sw
