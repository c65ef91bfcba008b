#include "gameplay/object_with_state.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "gameplay/play_history.h"

namespace sw {

namespace object_state_detail {
uint16_t NextRecordType() {
    // Types are numbered on first use, by whichever thread's board needs one
    // first; the numbers are the same for every runtime of the process.
    static std::atomic<uint16_t> next = 0;
    // 0 marks "no record".
    return ++next;
}
}  // namespace object_state_detail

const IObjectState* ObjectStateList::StateOf(const ObjectWithState* object) const {
    const IObjectState* found = nullptr;
    bool seen = false;
    ForEach([&](const ObjectWithState* o, const IObjectState* state) {
        if (!seen && o == object && o != nullptr) {
            found = state;
            seen = true;
        }
    });
    return found;
}

void ObjectStateList::Builder::Add(const ObjectStateRecord& record) {
    const std::size_t offset = _buffer.size();
    if (record) {
        _buffer.resize(offset + Padded(record.Size()));
        std::memcpy(_buffer.data() + offset, record.Bytes(), record.Size());
    } else {
        // A place holder, so that every object keeps its place in the block.
        _buffer.resize(offset + Padded(sizeof(IObjectState)));
        IObjectState none;
        none._recordSize = sizeof(IObjectState);
        std::memcpy(_buffer.data() + offset, &none, sizeof none);
    }
}

ObjectStateList ObjectStateList::Builder::Finish(std::shared_ptr<std::vector<ObjectWithState*>> objects) {
    ObjectStateList list;
    list._objects = std::move(objects);
    list._blockSize = _buffer.size();
    if (!_buffer.empty()) {
        list._block = std::make_unique_for_overwrite<std::byte[]>(_buffer.size());
        std::memcpy(list._block.get(), _buffer.data(), _buffer.size());
    }
    _buffer.clear();
    return list;
}

ObjectWithState::~ObjectWithState() {
    PlayHistory::ForgetObject(this);
}

void ObjectWithState::OnEnable() {
    PlayHistory::RegisterObject(this);
}

void ObjectWithState::OnDisable() {
    PlayHistory::UnregisterObject(this);
}

}  // namespace sw
