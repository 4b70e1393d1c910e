#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"

#include <algorithm>
#include <cstdint>

namespace BRIK
{

template <class Subject, class ObserverType> class Observer;

// The observer list of a subject and its notification loop. Observers are plain pointers. A loop calls the
// observers attached when it starts, in list order, and keeps going correctly when an observer detaches
// itself or another one during its call.
template <class Subject, class ObserverType> class NotifierT : public virtual Object
{
public:
    // One running loop: the next observer to call and the end of the list the loop started with.
    struct Iterator
    {
        BasicArray<Iterator*>* owner = nullptr;
        uint32_t next = 0;
        uint32_t end = 0;
    };

    // Removes the first entry of the observer; the observer is not called. Outside a loop the last
    // observer takes its place; inside one the order is kept and every running loop is told.
    void Detach(ObserverType* observer)
    {
        auto it = observers.Find(observer);
        if (it == observers.end())
            return;
        if (iterators.empty())
        {
            observers.EraseUnordered(it);
            return;
        }
        const uint32_t removed = static_cast<uint32_t>(it - observers.begin());
        observers.erase(it);
        for (Iterator* running : iterators)
        {
            if (running->next != 0 && running->next > removed)
                --running->next;
            if (running->end != 0 && running->end > removed)
                --running->end;
        }
    }

    // Calls call(observer) for every observer attached now.
    template <class Call> void Notify(Call call)
    {
        Iterator iterator;
        iterator.owner = &iterators;
        iterator.end = static_cast<uint32_t>(observers.size());
        iterators.push_back(&iterator);
        // The iterator leaves the list also when an observer throws.
        struct Unregister
        {
            BasicArray<Iterator*>& list;
            ~Unregister() { list.pop_back(); }
        } unregister{iterators};
        while (iterator.next < iterator.end)
        {
            ObserverType* observer = observers[iterator.next];
            ++iterator.next;
            call(observer);
        }
    }

    const BasicArray<ObserverType*>& GetObservers() const { return observers; }

protected:
    friend class Observer<Subject, ObserverType>;

    // Every observer is detached and told, the last attached first.
    void FinalReleaseObservers()
    {
        while (!observers.empty())
        {
            ObserverType* observer = observers.back();
            Detach(observer);
            observer->subject = nullptr;
            observer->m_notifier = nullptr;
            observer->OnDetach(static_cast<Subject*>(this));
        }
    }

    BasicArray<ObserverType*> observers;
    BasicArray<Iterator*> iterators;
};

// The notifier base a subject derives from.
template <class ObserverType>
class Notifier : public NotifierT<typename ObserverType::SubjectType, ObserverType>
{
};

// An observer of one subject at a time.
template <class Subject, class ObserverType> class Observer : public virtual Object
{
public:
    using SubjectType = Subject;

    virtual void OnAttach(Subject*) {}
    virtual void OnDetach(Subject*) {}

    // Leaves the current subject (told through OnDetach) and attaches to the new one (OnAttach).
    void SetSubject(Subject* newSubject)
    {
        if (newSubject == subject)
            return;
        if (subject)
            LeaveSubject();
        subject = newSubject;
        if (subject)
        {
            m_notifier = subject;
            m_notifier->observers.push_back(Self());
            OnAttach(subject);
        }
    }

    Subject* GetSubject() const { return subject; }

    void FinalRelease() override
    {
        if (subject)
            LeaveSubject();
    }

protected:
    friend class NotifierT<Subject, ObserverType>;

    Subject* subject = nullptr;

private:
    void LeaveSubject()
    {
        Subject* former = subject;
        m_notifier->Detach(Self());
        subject = nullptr;
        m_notifier = nullptr;
        OnDetach(former);
    }
    ObserverType* Self() { return static_cast<ObserverType*>(this); }

    // The subject seen as its notifier, kept so that leaving it needs no conversion.
    NotifierT<Subject, ObserverType>* m_notifier = nullptr;
};

} // namespace BRIK
