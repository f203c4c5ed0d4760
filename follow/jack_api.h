// libjack, loaded when following is asked for: the programs are linked
// without it, so they run, and their packages install, where JACK is not
// there. Only the types come from JACK's headers; every function is looked
// up in libjack.so.0 by name, and a missing one is an error, never a call
// through a null pointer.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/transport.h>

#include <optional>
#include <string>

#include "core/refusal.h"

namespace notravo::follow {

struct JackApi {
  decltype(&jack_client_open) client_open;
  decltype(&jack_client_close) client_close;
  decltype(&jack_activate) activate;
  decltype(&jack_deactivate) deactivate;
  decltype(&jack_get_sample_rate) get_sample_rate;
  decltype(&jack_set_process_callback) set_process_callback;
  decltype(&jack_on_shutdown) on_shutdown;
  decltype(&jack_set_port_registration_callback) set_port_registration_callback;
  decltype(&jack_set_error_function) set_error_function;
  decltype(&jack_set_info_function) set_info_function;
  decltype(&jack_last_frame_time) last_frame_time;
  decltype(&jack_transport_query) transport_query;
  decltype(&jack_port_register) port_register;
  decltype(&jack_port_name) port_name;
  decltype(&jack_port_by_name) port_by_name;
  decltype(&jack_port_flags) port_flags;
  decltype(&jack_port_type) port_type;
  decltype(&jack_connect) connect;
  decltype(&jack_port_get_buffer) port_get_buffer;
  decltype(&jack_midi_get_event_count) midi_get_event_count;
  decltype(&jack_midi_event_get) midi_event_get;
};

// Loads libjack.so.0 once per process (it is never unloaded: its threads may
// outlive any one client) and looks up every function above. Empty, with one
// line saying why in *error, when the library or a function is missing.
Refusable<JackApi> LoadJackApi();

}  // namespace notravo::follow
