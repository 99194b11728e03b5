#pragma once

// The rows of the menu database's table impostazioni that the installation sets and the programs read, by
// section and key.

namespace tiv::schema::impostazioni {

// The hall-fund password that guards the change of the hall fund: a password hash, never the text.
inline constexpr char SezioneManutenzione[] = "Manutenzione";
inline constexpr char ChiavePasswordFondo[] = "PasswordFondo";

// The updater's update server: a host, or host:port, optionally preceded by "https://" or "http://".
inline constexpr char SezioneUpdara[] = "Updara";
inline constexpr char ChiaveServer[] = "Server";

} // namespace tiv::schema::impostazioni
