#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The world editor's file dialogs: a request (open or save, title, filters, the folder and name it starts
// with, the extension a typed name without one gets) answered later on the main thread with the chosen path
// or none for a cancel. One dialog at a time; a request while one is open is refused. The process's working
// folder never changes for a dialog.
struct QMFileDialogRequest
{
    bool save = false;
    std::u16string title;
    // Pairs of a description and a pattern.
    std::vector<std::pair<std::u16string, std::u16string>> filters;
    // A host path.
    std::string initialFolder;
    std::u16string initialName;
    std::u16string defaultExtension;
};

using QMFileDialogAnswer = std::function<void(const std::optional<std::u16string>& chosen)>;
using QMColourDialogAnswer = std::function<void(const std::optional<std::array<uint8_t, 3>>& colour)>;

// What shows a dialog: started once per request, then polled each frame until it has an answer.
class QMFileDialogBackend
{
public:
    virtual ~QMFileDialogBackend() = default;
    // False when the dialog cannot be shown (the request is answered as cancelled).
    virtual bool Start(const QMFileDialogRequest& request) = 0;
    // True once the dialog ended, with its answer.
    virtual bool Poll(std::optional<std::u16string>& chosen) = 0;
};

class QMFileDialogService
{
public:
    // The service of the process. Its backend is the desktop's dialog (the process chooser when a case set
    // one, else zenity started and polled) or, where the desktop has none, the one a front registered.
    static QMFileDialogService& Get();

    // False (and the answer never called) while another dialog is open.
    bool Request(const QMFileDialogRequest& request, QMFileDialogAnswer answer);
    bool IsOpen() const { return mOpen; }
    // Polls the open dialog and answers it once it ended; called on the main thread each frame.
    void Update();

    // The colour dialog (the process's ColourChooser of platform/dialog: zenity's colour selection, or a
    // case's scripted one) from a start colour; the process's 16 custom colours go with it for a dialog that
    // keeps them. Answered from Update (or UpdateColour) with the colour, or none for a cancel; a request
    // while one is open cancels the older. False, the answer called with none at once, without a dialog.
    bool RequestColour(const std::array<uint8_t, 3>& start, std::array<uint32_t, 16>& customColours,
                       QMColourDialogAnswer answer);
    void UpdateColour();

    // The dialog shown where the desktop has none (the editor movie's file panel); null takes it away.
    void SetFallbackBackend(std::unique_ptr<QMFileDialogBackend> backend);
    // A backend for every request (tests); null goes back to the desktop's.
    void SetBackend(std::unique_ptr<QMFileDialogBackend> backend);

private:
    QMFileDialogBackend& Backend();

    std::unique_ptr<QMFileDialogBackend> mBackend;
    std::unique_ptr<QMFileDialogBackend> mDesktop;
    std::unique_ptr<QMFileDialogBackend> mFallback;
    QMFileDialogBackend* mRunning = nullptr;
    QMFileDialogAnswer mAnswer;
    bool mOpen = false;
    QMColourDialogAnswer mColourAnswer;
};

// The process chooser (platform/dialog) as a backend: asked when the dialog starts, answered at the next
// poll. The chooser a case set (scripted) answers at once; the desktop one started by itself would block, so
// the desktop backend runs zenity started and polled instead.
std::unique_ptr<QMFileDialogBackend> MakeQMChooserBackend();
std::unique_ptr<QMFileDialogBackend> MakeQMZenityBackend();
