/*
 * Once a frame, lays out the canvases and then turns pointer, wheel and key input into calls on
 * widgets. A raycast finds the topmost graphic, and the handlers on its object and ancestors are
 * asked, nearest first, whether they want the input. Press, drag, hover and focus are kept as raw
 * pointers between frames, so a widget that goes away has to be passed to Forget. Layout must come
 * first, because the raycasts test the rectangles it produces.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace sw::ui {

using engine::Input;
using engine::Key;

namespace {

// The pointer handlers of an object and its ancestors, nearest first.
std::vector<PointerHandler*> HandlersAbove(engine::GameObject& object) {
    // Disabled components are left out, so input passes them by and reaches the next enabled
    // handler further up.
    std::vector<PointerHandler*> out;
    for (engine::Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        engine::GameObject& o = t->GetGameObject();
        for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
            engine::Component* c = o.GetComponentAt(i);
            if (auto* h = dynamic_cast<PointerHandler*>(c); h != nullptr && c->IsActiveAndEnabled())
                out.push_back(h);
        }
    }
    return out;
}

bool IsUnder(const engine::GameObject& object, const engine::Component& ancestor) {
    return object.GetTransform().IsChildOf(ancestor.GetTransform());
}

}  // namespace

EventSystem& EventSystem::Ensure() {
    // Relies on Awake to register the new object as current; a later call then returns that same
    // one.
    if (s_current != nullptr)
        return *s_current;
    engine::GameObject* object = engine::CreateGameObject("EventSystem");
    engine::DontDestroyOnLoad(object);
    return *object->AddComponent<EventSystem>();
}

void EventSystem::Awake() {
    // The first instance wins; another one awakened later leaves it in place.
    if (s_current == nullptr)
        s_current = this;
}

void EventSystem::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a spare one does not
    // disconnect the current one.
    if (s_current == this)
        s_current = nullptr;
}

void EventSystem::Forget(PointerHandler* handler) {
    EventSystem* es = s_current;
    if (es == nullptr || handler == nullptr)
        return;
    if (es->m_pressHandler == handler) {
        es->m_pressHandler = nullptr;
        es->m_pressComponent = nullptr;
    }
    if (es->m_dragHandler == handler) {
        es->m_dragHandler = nullptr;
        // m_pressing is left as it is, so the rest of this press still belongs to the interface
        // although its widget is gone.
        es->m_dragging = false;
    }
    if (es->m_hovered == handler)
        es->m_hovered = nullptr;
    // The cast to the base makes both sides the same pointer type before the addresses are
    // compared.
    if (es->m_focused != nullptr && static_cast<PointerHandler*>(es->m_focused) == handler)
        es->m_focused = nullptr;
    std::erase_if(es->m_dragCandidates, [handler](PointerHandler* h) { return h == handler; });
}

void EventSystem::LayoutAll() {
    for (Canvas* canvas : Canvas::All()) canvas->Layout();
}

RaycastHit EventSystem::Raycast(Vector2 p) {
    const std::vector<Canvas*>& canvases = Canvas::All();
    // Both lists are walked backwards because what is drawn last lies on top.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto& entries = (*c)->Entries();
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            if (!e->blocksRaycasts || !e->graphic->raycastTarget || !e->graphic->IsActiveAndEnabled())
                continue;
            if (e->clipped && !e->clip.Contains(p))
                continue;
            const RectTransform* rt = e->graphic->GetGameObject().GetComponent<RectTransform>();
            // A graphic that is not interactable is still returned, with the flag false. It
            // therefore blocks whatever lies beneath it, and callers must check the flag before
            // acting.
            if (rt != nullptr && rt->ContainsScreenPoint(p))
                return {e->graphic, *c, e->interactable};
        }
    }
    return {};
}

bool EventSystem::IsPointerOverUi(Vector2 p) {
    if (s_current != nullptr && s_current->m_pressing)
        return true;
    return static_cast<bool>(Raycast(p));
}

bool EventSystem::HasFocusedElement() {
    const EventSystem* es = s_current;
    if (es == nullptr)
        return false;
    if (es->m_dragging)
        return true;
    // A focused widget that does not handle the keyboard, such as a plain button, does not count
    // here.
    if (const auto* k = dynamic_cast<const KeyboardHandler*>(es->m_focused);
        k != nullptr && k->WantsKeyboard())
        return true;
    return false;
}

void EventSystem::SetFocus(Selectable* selectable) {
    m_focused = selectable;
}

int EventSystem::PushCancelHandler(CancelHandler handler) {
    // Ids start at 1 and are not reused, so -1 can serve a caller as "no handler".
    m_cancelHandlers.push_back({++m_nextCancelId, std::move(handler)});
    return m_nextCancelId;
}

void EventSystem::RemoveCancelHandler(int id) {
    std::erase_if(m_cancelHandlers, [id](const Cancel& c) { return c.id == id; });
}

void EventSystem::Update(float dt) {
    LayoutAll();
    ProcessPointer(dt);
    ProcessWheel();
    ProcessKeys();
}

void EventSystem::ProcessPointer(float dt) {
    const Vector2 p = Input::PointerPosition();
    // Hover, for a mouse (a finger hovers nowhere).
    if (Input::TouchCount() == 0 && !m_pressing) {
        PointerHandler* hovered = nullptr;
        if (const RaycastHit hit = Raycast(Input::MousePosition()); hit && hit.interactable)
            for (PointerHandler* h : HandlersAbove(hit.graphic->GetGameObject()))
                if (h->WantsPress()) {
                    hovered = h;
                    break;
                }
        // Exit goes out before enter, and neither is sent while the same widget stays under the
        // mouse.
        if (hovered != m_hovered) {
            if (m_hovered != nullptr)
                m_hovered->OnPointerExit();
            m_hovered = hovered;
            if (m_hovered != nullptr)
                m_hovered->OnPointerEnter();
        }
    }

    if (Input::PointerDown() && !m_pressing) {
        const RaycastHit hit = Raycast(p);
        if (!hit) {
            // A press on the board takes the focus away from a text field.
            m_focused = nullptr;
            // m_pressing stays false and a press can only start on PointerDown, so a press begun
            // outside the interface is not picked up when it later slides over a widget.
            return;
        }
        ++m_pressesOnUi;
        // Set even when no handler wants the press: a plain panel still holds the pointer until
        // release.
        m_pressing = true;
        m_dragging = false;
        m_dragHandler = nullptr;
        m_pressHandler = nullptr;
        m_pressComponent = nullptr;
        m_event = {p, p, {0, 0}, dt};
        m_dragCandidates.clear();
        const std::vector<PointerHandler*> above = HandlersAbove(hit.graphic->GetGameObject());
        // The press goes to the nearest taker only, but every willing ancestor is noted for
        // dragging. A button inside a scroll view can so be pressed at first and lose the press to
        // the view later.
        for (PointerHandler* h : above) {
            if (hit.interactable && m_pressHandler == nullptr && h->WantsPress()) {
                m_pressHandler = h;
                m_pressComponent = dynamic_cast<engine::Component*>(h);
            }
            if (h->WantsDrag() && hit.interactable)
                m_dragCandidates.push_back(h);
        }
        auto* selectable = dynamic_cast<Selectable*>(m_pressHandler);
        // Only widgets that take the keyboard keep the focus from a press.
        m_focused = dynamic_cast<KeyboardHandler*>(selectable) != nullptr ? selectable : nullptr;
        if (m_pressHandler != nullptr)
            m_pressHandler->OnPointerDown(m_event);
        // Release is looked at from the next frame on, so a tap that goes down and up within one
        // frame still gets both calls.
        return;
    }
    if (!m_pressing)
        return;

    if (Input::PointerHeld()) {
        // The delta needs the previous position, so it is taken before that is overwritten.
        m_event.delta = p - m_event.position;
        m_event.position = p;
        m_event.deltaTime = dt;
        if (!m_dragging) {
            const Vector2 moved = p - m_event.pressPosition;
            // At a DPI scale of 2 the pointer must travel more than 20 pixels. Distance is
            // measured from the press point, so slow movement adds up over frames.
            const float threshold = DRAG_THRESHOLD * engine::Display::DpiScale();
            if (glm::length(moved) > threshold) {
                // If no candidate accepts the direction, the press stays a press and the question
                // is asked again next frame with the new total movement.
                for (PointerHandler* h : m_dragCandidates)
                    if (h->TakesDrag(moved)) {
                        m_dragHandler = h;
                        break;
                    }
                if (m_dragHandler != nullptr) {
                    // A widget that takes both press and drag keeps its press, so at release it
                    // gets OnEndDrag and then OnPointerUp.
                    if (m_pressHandler != nullptr && m_pressHandler != m_dragHandler) {
                        m_pressHandler->OnPressCancelled();
                        m_pressHandler = nullptr;
                        m_pressComponent = nullptr;
                    }
                    m_dragging = true;
                    m_dragHandler->OnBeginDrag(m_event);
                }
            }
        }
        // Also runs in the frame the drag begins, so that frame's movement is not lost.
        if (m_dragging && m_dragHandler != nullptr && m_event.delta != Vector2(0.0f))
            m_dragHandler->OnDrag(m_event);
    }
    // The second test ends the press even if the frame with the up event was missed.
    if (Input::PointerUp() || !Input::PointerHeld())
        ReleasePress(p, false);
}

void EventSystem::ReleasePress(Vector2 p, bool) {
    m_event.delta = p - m_event.position;
    m_event.position = p;
    if (m_dragging && m_dragHandler != nullptr)
        m_dragHandler->OnEndDrag(m_event);
    if (m_pressHandler != nullptr) {
        bool inside = false;
        if (m_pressComponent != nullptr) {
            // A fresh raycast, so a release counts as inside only if the topmost graphic there
            // belongs to the pressed widget; something lying over it makes it outside.
            const RaycastHit hit = Raycast(p);
            inside = hit && IsUnder(hit.graphic->GetGameObject(), *m_pressComponent);
        }
        // Up may remove the widget; nothing of it is used after.
        PointerHandler* handler = m_pressHandler;
        m_pressHandler = nullptr;
        m_pressComponent = nullptr;
        handler->OnPointerUp(m_event, inside);
    }
    m_pressing = false;
    m_dragging = false;
    m_dragHandler = nullptr;
    m_dragCandidates.clear();
}

void EventSystem::ProcessWheel() {
    const Vector2 wheel = Input::MouseScrollDelta();
    if (wheel == Vector2(0.0f))
        return;
    const RaycastHit hit = Raycast(Input::MousePosition());
    if (!hit || !hit.interactable)
        return;
    // Only the nearest scrolling widget receives the wheel; an outer one gets nothing, even if the
    // inner one cannot move further.
    for (PointerHandler* h : HandlersAbove(hit.graphic->GetGameObject()))
        if (h->WantsScroll()) {
            h->OnScroll(wheel);
            return;
        }
}

void EventSystem::ProcessKeys() {
    if (auto* keyboard = dynamic_cast<KeyboardHandler*>(m_focused);
        keyboard != nullptr && keyboard->WantsKeyboard()) {
        if (!Input::InputString().empty())
            keyboard->OnText(Input::InputString());
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            if (Input::GetKeyDown(static_cast<Key>(k)))
                keyboard->OnKey(k);
        // A focused keyboard widget takes all keys of the frame, so Enter does not submit and
        // Escape does not reach the cancel handlers.
        return;
    }
    if (Input::GetKeyDown(Key::Return) && m_focused != nullptr && m_focused->IsActiveAndEnabled() &&
        m_focused->IsInteractableInHierarchy())
        m_focused->OnSubmit();
    // Newest first, stopping at the first handler that answers true; one that answers false lets
    // the older ones be asked.
    if (Input::GetKeyDown(Key::Escape))
        for (auto it = m_cancelHandlers.rbegin(); it != m_cancelHandlers.rend(); ++it)
            if (it->handler && it->handler())
                break;
}

}  // namespace sw::ui
