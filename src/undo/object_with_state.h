#pragma once

#include <memory>

#include "platform/engine/component.h"

namespace sw {

// A record of one object's state, made by that object and only ever handed back
// to it. Records are never changed after they are made, so a snapshot can share
// them freely.
class IObjectState {
public:
    virtual ~IObjectState() = default;
};

// Base of every board component whose state can change during a play. While
// enabled it is registered with the undo history, which captures and restores
// it through the two virtual operations.
class ObjectWithState : public engine::Component {
public:
    // A new record of the present state; the base has nothing to record.
    virtual std::shared_ptr<const IObjectState> GetCurrentState() const { return nullptr; }
    // Makes the state equal to the record and ends any movement or animation in
    // progress. The record is one this object made (null is ignored).
    virtual void RestoreState(const IObjectState* /*objectState*/) {}

protected:
    ObjectWithState() = default;
    ObjectWithState(const ObjectWithState&) = default;
    ObjectWithState& operator=(const ObjectWithState&) = default;

    // Subclasses that extend these call the base first.
    void OnEnable() override;
    void OnDisable() override;
};

// Gives a concrete stateful component its Clone (copy constructor), like
// engine::ComponentT does for plain components.
template <class Derived>
class ObjectWithStateT : public ObjectWithState {
public:
    std::unique_ptr<engine::Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace sw
