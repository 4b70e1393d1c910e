#pragma once

class ResMgrRequestResourceMsg;

// The function a resource request's completion calls on the main thread with the completed request.
using ResMgrRequestCompletion = void (*)(ResMgrRequestResourceMsg* request);
