#pragma once
// The bytes of the broker's requests: packing primitives, remote procedure
// call requests of the single-connection ("[ZPQ]") and callback ("{ZPQ}")
// protocols, their connection requests and farewells, and Translate.
//
// Every function here is pure over 8-bit byte strings; nothing touches a
// socket. A transport class with a member of the same name (for example a
// BuildCallbackRequest override) reaches these as ::BuildRequest and
// ::BuildCallbackRequest.
#include <string>

#include "broker/TParams.h"

// Digits of the LPack lengths in single-connection messages.
inline constexpr int CountWidth = 3;

inline constexpr char SingleConnectionPrefix[] = "[ZPQ]";
inline constexpr char CallbackPrefix[] = "{ZPQ}";

// The byte that ends a request and a response.
inline constexpr char EndOfMessage = '\x04';

// Whether the open connection is backward-compatible: such a connection may
// fall back to the callback protocol, so requests over it refuse the kinds that
// protocol cannot carry (global, empty, stream).
enum class Compatibility { NotBackwardCompatible, BackwardCompatible };

// One byte holding the length, then the text. Over 255 bytes: std::length_error
// "In generation of message to server, call to SPack with Length of string of
// <n> chars which exceeds max of 255 chars".
std::string SPack(const std::string &text);

// The length in decimal, zero-padded to exactly width digits, then the text.
// When the length has more than width digits: std::length_error "In generation
// of message to server, call to LPack where Length of string of <d> chars
// exceeds number of chars for output length (<width>)", d = digits of the length.
std::string LPack(const std::string &text, int width);

// As LPack, for the callback protocol's fixed count widths (3 or 5). Over the
// width: std::length_error worded as LPack's, naming FixedPack.
std::string FixedPack(const std::string &text, int width);

// "|", one byte holding the length, then the text; an empty text is sent as
// the text "0" ("|" + byte 1 + "0"). Over 255 bytes: std::length_error worded
// as SPack's, naming VersionPack.
std::string VersionPack(const std::string &text);

// The single-connection request for one remote procedure call. Walks every
// parameter index (so empty slots become undefined records) and stores the
// byte 1 back into each list/global entry whose value was empty. Over a
// backward-compatible connection a global, empty or stream parameter throws
// EBrokerError "Use of <kind> parameter type requires setting the TRelvane
// IsBackwardsCompatible property to FALSE" (Action "BuildRequest", Code 0).
// Packing limits throw std::length_error (see LPack/SPack).
std::string BuildRequest(const std::string &name, const std::string &version, TParams &params,
                         Compatibility compatibility);

// The callback request for one remote procedure call. Global, empty and
// stream parameters are left out; every list parameter's Value becomes ".x"
// and its empty entry values become the byte 1. Over-width texts throw
// std::length_error (see FixedPack).
std::string BuildCallbackRequest(const std::string &name, const std::string &version, TParams &params);

// Single-connection connection request, sent once after the TCP connect:
// '[ZPQ]10304' SPack("TCPConnect") "5" "0" LPack(address) "f0" "0010" "f0"
// LPack(host) "f" byte 4.
std::string SingleConnectionConnectRequest(const std::string &localAddress, const std::string &localHostName);

// '[ZPQ]10304' + SPack("#BYE#") + byte 4.
std::string SingleConnectionFarewell();

// Callback connection request: "{ZPQ}", total, VersionPack("1.108"),
// FixedPack("TCPconnect^" address "^" port "^" host "^", 5).
std::string CallbackConnectRequest(const std::string &localAddress, int listeningPort,
                                   const std::string &localHostName);

// '{ZPQ}0001000005#BYE#' (no total, version or end byte).
std::string CallbackFarewell();

// Each character of text found in fromRow (first occurrence, position p) is
// replaced by toRow[p]; every other character is copied unchanged.
std::string Translate(const std::string &text, const std::string &fromRow, const std::string &toRow);
