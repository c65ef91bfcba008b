#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "gameplay/state_key_writer.h"
#include "platform/engine/component.h"

namespace sw {

class ObjectWithState;

// A record of one object's state, made by that object and only ever handed
// back to it; never changed once made. Records are plain values (numbers,
// vectors, enums): the history keeps every snapshot's records one after
// another in a single block, which is what keeps a long history small.
//
// The two fields are the history's own: which kind of record this is and how
// many bytes it takes. They are stamped when the record is returned by
// GetCurrentState, so a record handed back can be checked (ObjectStateCast).
struct IObjectState {
    uint16_t _recordType = 0;
    uint16_t _recordSize = 0;
};

namespace object_state_detail {
uint16_t NextRecordType();
}

// The kind number of a record type (one per type, for this run).
template <class T>
uint16_t ObjectStateType() {
    static const uint16_t type = object_state_detail::NextRecordType();
    return type;
}

// The record as its own type, or null when it is none or of another type.
template <class T>
const T* ObjectStateCast(const IObjectState* objectState) {
    static_assert(std::is_base_of_v<IObjectState, T>);
    if (objectState == nullptr || objectState->_recordType != ObjectStateType<T>())
        return nullptr;
    return static_cast<const T*>(objectState);
}

// What GetCurrentState returns: a new record, held by value (or none, the
// base's answer). Converts from any record type.
class ObjectStateRecord {
public:
    // Room for the largest record; a bigger one does not compile.
    static constexpr std::size_t MAX_SIZE = 120;
    // Records sit at multiples of this in a snapshot's block.
    static constexpr std::size_t ALIGNMENT = 8;

    ObjectStateRecord() = default;
    ObjectStateRecord(std::nullptr_t) {}  // NOLINT: "no record", as the base returns
    template <class T>
    requires std::is_base_of_v<IObjectState, T> ObjectStateRecord(
        const T& record) {  // NOLINT: every record converts
        static_assert(std::is_trivially_copyable_v<T>, "a state record holds plain values only");
        static_assert(sizeof(T) <= MAX_SIZE, "state record too large");
        static_assert(alignof(T) <= ALIGNMENT, "state record too strictly aligned");
        std::memcpy(_bytes, &record, sizeof(T));
        IObjectState header;
        header._recordType = ObjectStateType<T>();
        header._recordSize = static_cast<uint16_t>(sizeof(T));
        std::memcpy(_bytes, &header, sizeof header);
    }

    // The record, or null for none.
    const IObjectState* get() const {
        return Size() == 0 ? nullptr : reinterpret_cast<const IObjectState*>(_bytes);
    }
    explicit operator bool() const { return Size() != 0; }
    // Bytes of the record (0 for none).
    std::size_t Size() const {
        IObjectState header;
        std::memcpy(&header, _bytes, sizeof header);
        return header._recordSize;
    }
    const std::byte* Bytes() const { return _bytes; }

private:
    alignas(ALIGNMENT) std::byte _bytes[MAX_SIZE] = {};
};

// The records of one snapshot: the objects (a list the history may share
// between snapshots) and their records in one block, in the same order.
class ObjectStateList {
public:
    ObjectStateList() = default;

    std::size_t Count() const { return _objects ? _objects->size() : 0; }
    // Null once the object has been destroyed.
    ObjectWithState* ObjectAt(std::size_t i) const { return (*_objects)[i]; }
    // The record of `object` (null when it recorded nothing or is not here).
    const IObjectState* StateOf(const ObjectWithState* object) const;
    const std::shared_ptr<std::vector<ObjectWithState*>>& Objects() const { return _objects; }
    // Heap bytes of this list's own block.
    std::size_t OwnBytes() const { return _blockSize; }

    // f(object, record) for every entry in order; object may be null (destroyed)
    // and record null (nothing recorded).
    template <class F>
    void ForEach(F&& f) const {
        std::size_t offset = 0;
        for (std::size_t i = 0; i < Count(); ++i) {
            const auto* header = reinterpret_cast<const IObjectState*>(_block.get() + offset);
            f((*_objects)[i], header->_recordType == 0 ? nullptr : header);
            offset += Padded(header->_recordSize);
        }
    }

    // Collects records as a snapshot is taken; reuses its buffer.
    class Builder {
    public:
        void Add(const ObjectStateRecord& record);
        // The list for these objects (one record added per object, in order).
        ObjectStateList Finish(std::shared_ptr<std::vector<ObjectWithState*>> objects);

    private:
        std::vector<std::byte> _buffer;
    };

    static constexpr std::size_t Padded(std::size_t size) {
        return (size + ObjectStateRecord::ALIGNMENT - 1) / ObjectStateRecord::ALIGNMENT *
               ObjectStateRecord::ALIGNMENT;
    }

private:
    std::shared_ptr<std::vector<ObjectWithState*>> _objects;
    std::unique_ptr<std::byte[]> _block;
    std::size_t _blockSize = 0;
};

// Base of every board component whose state can change during a play. While
// enabled it is registered with the undo history, which captures and restores
// it through the two virtual operations.
class ObjectWithState : public engine::Component {
public:
    ~ObjectWithState() override;

    // A new record of the present state; the base has nothing to record.
    virtual ObjectStateRecord GetCurrentState() const { return nullptr; }
    // Makes the state equal to the record and ends any movement or animation in
    // progress. The record is one this object made (null is ignored).
    virtual void RestoreState(const IObjectState* /*objectState*/) {}
    // Writes the part of one of its records that decides how the object plays
    // on (StateKeyWriter): records that write the same bytes must play alike.
    // The base writes the record's bytes as they are, which can only keep
    // apart what a coarser key would have merged.
    virtual void AppendStateKey(const IObjectState& objectState, StateKeyWriter& key) const {
        key.WriteRaw(&objectState, objectState._recordSize);
    }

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
