/*
 * Runs at most one file dialog and one colour dialog at a time and hands each result to a stored
 * callback. Request picks a backend, starts it and keeps the answer; Update has to be called
 * repeatedly, because it polls the running backend and delivers the result. The open flag turns a
 * second request away until the first one was answered. The colour dialog goes through
 * ColourChooser with a callback of its own and shares only the Update call.
 */
#include "kynlevel/editor/QMFileDialogService.h"

#include "kynutil/KynLogger.h"
#include "platform/dialog/ColourChooser.h"
#include "platform/dialog/FileChooser.h"

#include <utility>

namespace
{
FileChooserRequest ChooserRequest(const QMFileDialogRequest& request)
{
    FileChooserRequest chooser;
    chooser.save = request.save;
    chooser.title = request.title;
    chooser.filters = request.filters;
    chooser.defaultExtension = request.defaultExtension;
    chooser.confirmOverwrite = request.save;
    chooser.initialFolder = request.initialFolder;
    chooser.initialName = request.initialName;
    return chooser;
}

class ChooserBackend : public QMFileDialogBackend
{
public:
    bool Start(const QMFileDialogRequest& request) override
    {
        // The choice is complete when Choose returns, so it is kept here and Poll reports it at
        // its first call.
        mChosen = FileChooser::Get().Choose(ChooserRequest(request));
        return true;
    }
    bool Poll(std::optional<std::u16string>& chosen) override
    {
        chosen = mChosen;
        return true;
    }

private:
    std::optional<std::u16string> mChosen;
};

class ZenityBackend : public QMFileDialogBackend
{
public:
    bool Start(const QMFileDialogRequest& request) override
    {
        mProcess = std::make_unique<DesktopFileChooserProcess>();
        return mProcess->Start(ChooserRequest(request));
    }
    bool Poll(std::optional<std::u16string>& chosen) override
    {
        // True means finished. Without a process there is nothing to wait for, and chosen stays as
        // the caller passed it.
        return mProcess == nullptr || mProcess->Poll(chosen);
    }

private:
    std::unique_ptr<DesktopFileChooserProcess> mProcess;
};

bool DesktopHasDialogs()
{
    return !DesktopFileChooser::FindProgram("zenity").empty();
}
} // namespace

std::unique_ptr<QMFileDialogBackend> MakeQMChooserBackend()
{
    return std::make_unique<ChooserBackend>();
}

std::unique_ptr<QMFileDialogBackend> MakeQMZenityBackend()
{
    return std::make_unique<ZenityBackend>();
}

QMFileDialogService& QMFileDialogService::Get()
{
    static QMFileDialogService service;
    return service;
}

QMFileDialogBackend& QMFileDialogService::Backend()
{
    // A backend set from outside goes before both the fallback and the desktop's own.
    if (mBackend != nullptr)
    {
        return *mBackend;
    }
    // A chooser a case set answers through itself; the desktop's is zenity, polled, where it is installed.
    const bool desktopChooser = dynamic_cast<DesktopFileChooser*>(&FileChooser::Get()) != nullptr;
    if (desktopChooser && !DesktopHasDialogs() && mFallback != nullptr)
    {
        return *mFallback;
    }
    // The kept backend is rebuilt when its kind no longer fits the current chooser. Request asks
    // for a backend only while no dialog is open, so the swap does not destroy one in use.
    if (mDesktop == nullptr || desktopChooser != (dynamic_cast<ZenityBackend*>(mDesktop.get()) != nullptr))
    {
        mDesktop = desktopChooser ? MakeQMZenityBackend() : MakeQMChooserBackend();
    }
    return *mDesktop;
}

bool QMFileDialogService::Request(const QMFileDialogRequest& request, QMFileDialogAnswer answer)
{
    if (mOpen)
    {
        GetKynLogger().LogF(3, u"A file dialog is open already; the request for %s is refused",
                            request.title.c_str());
        return false;
    }
    mRunning = &Backend();
    mAnswer = std::move(answer);
    mOpen = true;
    // A failed start still counts as an open dialog: with no running backend the next Update
    // answers it with no choice.
    if (!mRunning->Start(request))
    {
        mRunning = nullptr;
    }
    return true;
}

bool QMFileDialogService::RequestColour(const std::array<uint8_t, 3>& start,
                                        std::array<uint32_t, 16>& /*customColours*/,
                                        QMColourDialogAnswer answer)
{
    // A colour request still waiting is answered with no colour before the new one begins, so its
    // caller is not left hanging.
    if (mColourAnswer)
        std::exchange(mColourAnswer, nullptr)(std::nullopt);
    if (!ColourChooser::Get().Begin(start))
    {
        if (answer)
            answer(std::nullopt);
        return false;
    }
    mColourAnswer = std::move(answer);
    return true;
}

void QMFileDialogService::UpdateColour()
{
    if (!mColourAnswer)
        return;
    const std::optional<ColourChooser::Answer> closed = ColourChooser::Get().Poll();
    // The member is emptied before the callback runs, so the callback may store a new one by
    // asking for another colour.
    if (closed.has_value())
        std::exchange(mColourAnswer, nullptr)(closed->colour);
}

void QMFileDialogService::Update()
{
    UpdateColour();
    if (!mOpen)
    {
        return;
    }
    std::optional<std::u16string> chosen;
    if (mRunning != nullptr && !mRunning->Poll(chosen))
    {
        return;
    }
    // Closed before the answer runs, which may ask for the next dialog.
    mOpen = false;
    mRunning = nullptr;
    QMFileDialogAnswer answer = std::move(mAnswer);
    // Emptied before the call, not after it, or a request made inside the answer would lose its
    // own callback.
    mAnswer = nullptr;
    if (answer)
    {
        answer(chosen);
    }
}

void QMFileDialogService::SetFallbackBackend(std::unique_ptr<QMFileDialogBackend> backend)
{
    // The pointer is dropped before its backend is destroyed. The dialog stays open, and the next
    // Update answers it with no choice.
    if (mRunning == mFallback.get() && mFallback != nullptr)
    {
        mRunning = nullptr;
    }
    mFallback = std::move(backend);
}

void QMFileDialogService::SetBackend(std::unique_ptr<QMFileDialogBackend> backend)
{
    if (mRunning == mBackend.get() && mBackend != nullptr)
    {
        mRunning = nullptr;
    }
    mBackend = std::move(backend);
}
