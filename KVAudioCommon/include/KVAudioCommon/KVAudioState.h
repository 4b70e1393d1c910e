#pragma once

#include <cstddef>
#include <cstring>

namespace KVAudio
{
// A named state of a state machine: what it does on entering, every update and leaving, each with the
// frame's time step in seconds.
class CKVAudioStateBase
{
public:
    static constexpr size_t kNameSize = 16;

    CKVAudioStateBase() { std::memcpy(m_name, "UNNAMED", sizeof "UNNAMED"); }
    virtual ~CKVAudioStateBase() = default;
    virtual void Enter(float dt) = 0;
    virtual void Update(float dt) = 0;
    virtual void Exit(float dt) = 0;

    const char* GetName() const { return m_name; }
    // Cut to 15 characters.
    void SetName(const char* name)
    {
        size_t length = name ? std::strlen(name) : 0;
        if (length > kNameSize - 1)
            length = kNameSize - 1;
        if (length)
            std::memcpy(m_name, name, length);
        m_name[length] = '\0';
    }

private:
    char m_name[kNameSize];
};

// A state whose handlers are member functions of the machine that owns it.
template <class Owner> class CKVAudioState : public CKVAudioStateBase
{
public:
    using Handler = void (Owner::*)(float dt);

    CKVAudioState() = default;
    CKVAudioState(const char* name, Owner* owner, Handler enter, Handler update, Handler exit)
    {
        Build(name, owner, enter, update, exit);
    }

    void Build(const char* name, Owner* owner, Handler enter, Handler update, Handler exit)
    {
        SetName(name);
        m_owner = owner;
        m_enter = enter;
        m_update = update;
        m_exit = exit;
    }

    void Enter(float dt) override { (m_owner->*m_enter)(dt); }
    void Update(float dt) override { (m_owner->*m_update)(dt); }
    void Exit(float dt) override { (m_owner->*m_exit)(dt); }

private:
    Owner* m_owner = nullptr;
    Handler m_enter = nullptr;
    Handler m_update = nullptr;
    Handler m_exit = nullptr;
};
} // namespace KVAudio
