/*
 * Opens libjack at run time and fills a table of function pointers from it. LoadJackApi opens the
 * library, then has Resolve look up one member after another. The caller gets a full table or a
 * refusal, not a partly filled one.
 */
#include "follow/jack_api.h"

#include <dlfcn.h>

namespace notravo::follow {
namespace {

constexpr const char* kLibrary = "libjack.so.0";

// Function is deduced from the member passed in, so the cast takes its signature from JACK's own
// declaration. Nothing checks that name and member belong together: a mismatched pair compiles and
// calls through the wrong type. *error is written only on failure.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string* error) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    *error = std::string(kLibrary) + " has no " + name + "; a newer JACK is needed to follow";
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace

Refusable<JackApi> LoadJackApi() {
  // RTLD_NOW makes a symbol that libjack itself cannot resolve fail here, not at a first call
  // later on.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return Refusal{std::string("JACK is not installed (") + kLibrary +
                   " cannot be loaded); install libjack-jackd2-0 or PipeWire's JACK to follow"};
  }
  JackApi api{};
  std::string problem;
  std::string* const error = &problem;
  // The chain stops at the first failure, so problem names the first missing function; members
  // after it stay null from api{}, in a table that is not returned.
  const bool resolved =
      Resolve(library, "jack_client_open", api.client_open, error) &&
      Resolve(library, "jack_client_close", api.client_close, error) &&
      Resolve(library, "jack_activate", api.activate, error) &&
      Resolve(library, "jack_deactivate", api.deactivate, error) &&
      Resolve(library, "jack_get_sample_rate", api.get_sample_rate, error) &&
      Resolve(library, "jack_set_process_callback", api.set_process_callback, error) &&
      Resolve(library, "jack_on_shutdown", api.on_shutdown, error) &&
      Resolve(library, "jack_set_port_registration_callback", api.set_port_registration_callback,
              error) &&
      Resolve(library, "jack_set_error_function", api.set_error_function, error) &&
      Resolve(library, "jack_set_info_function", api.set_info_function, error) &&
      Resolve(library, "jack_last_frame_time", api.last_frame_time, error) &&
      Resolve(library, "jack_transport_query", api.transport_query, error) &&
      Resolve(library, "jack_port_register", api.port_register, error) &&
      Resolve(library, "jack_port_name", api.port_name, error) &&
      Resolve(library, "jack_port_by_name", api.port_by_name, error) &&
      Resolve(library, "jack_port_flags", api.port_flags, error) &&
      Resolve(library, "jack_port_type", api.port_type, error) &&
      Resolve(library, "jack_connect", api.connect, error) &&
      Resolve(library, "jack_port_get_buffer", api.port_get_buffer, error) &&
      Resolve(library, "jack_midi_get_event_count", api.midi_get_event_count, error) &&
      Resolve(library, "jack_midi_event_get", api.midi_event_get, error);
  if (!resolved) return Refusal{std::move(problem)};  // the library stays loaded: cheap, and safe
  return api;
}

}  // namespace notravo::follow
