#pragma once

namespace sw::engine {
class GameObject;
class Transform;
}  // namespace sw::engine

namespace sw {

// Builds the player character, active, at the origin:
//   "Player" (tag "Player"; MovableObject, Player)
//     "Visual"                  body; the part that shakes, lifts and teleports
//       "ToolExits"/"ToolExitTop|Right|Bot|Left" (ToolExit, doors "LeftDoor", "RightDoor")
//       "Buttons"/"FullButton", "LeftButton", "RightButton", "CenterPiece", "NoButtonPiece"
//     "PushTool" with "Visual" and "Rope"
//     "PullTool" with "Visual" (PullToolClaw, jaws "LeftJaw", "RightJaw") and "Rope"
// and, as a separate root object, the tool indicator "PlayerTools" (PlayerTools,
// FollowTransform on the player) so that the player's squash, hop and turn do
// not move the indicator. Call it once per puzzle scene, before the board's
// first frame: the board shows the Move tool on the indicator when it starts.
// Returns the player object.
engine::GameObject* CreatePlayerObject(engine::Transform* parent = nullptr);

// The tool indicator alone, following `player` (CreatePlayerObject calls it).
engine::GameObject* CreatePlayerToolsObject(engine::GameObject& player);

}  // namespace sw
