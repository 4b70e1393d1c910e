#pragma once

#include <cstdint>

// Connection types of the packet header: the server a packet is for, or the client for what servers send.
enum KynConnectionType : uint16_t
{
    KYN_CONN_AUTH = 1,
    KYN_CONN_CHAT = 2,
    KYN_CONN_WORLD = 4,
    KYN_CONN_CLIENT = 5,
};

// Packets to the authentication server.
enum KynAuthPacket : uint32_t
{
    MSG_AUTH_LOGIN_REQUEST = 0,
};

// Packets to the world server.
enum KynWorldPacket : uint32_t
{
    MSG_WORLD_CLIENT_VALIDATION = 1,
    MSG_WORLD_CLIENT_CHARACTER_LIST_REQUEST = 2,
    MSG_WORLD_CLIENT_CHARACTER_CREATE_REQUEST = 3,
    MSG_WORLD_CLIENT_LOGIN_REQUEST = 4,
    MSG_WORLD_CLIENT_GAME_MSG = 5,
    MSG_WORLD_CLIENT_CHARACTER_DELETE_REQUEST = 6,
    MSG_WORLD_CLIENT_LEVEL_LOAD_COMPLETE = 19,
    MSG_WORLD_CLIENT_ROUTE_PACKET = 21,
    MSG_WORLD_CLIENT_POSITION_UPDATE = 22,
    MSG_WORLD_CLIENT_QUILLMARK_MODE_NOTIFY = 36,
};

// Packets to the chat server (routed through the world server).
enum KynChatPacket : uint32_t
{
    MSG_CHAT_GENERAL_CHAT_MESSAGE = 1,
};

// Packets the servers send to the client.
enum KynClientPacket : uint32_t
{
    MSG_CLIENT_LOGIN_RESPONSE = 0,
    MSG_CLIENT_LOAD_STATIC_ZONE = 2,
    MSG_CLIENT_CREATE_CHARACTER = 4,
    MSG_CLIENT_CHARACTER_LIST_RESPONSE = 6,
    MSG_CLIENT_CHARACTER_CREATE_RESPONSE = 7,
    MSG_CLIENT_CHARACTER_RENAME_RESPONSE = 8,
    MSG_CLIENT_CHAT_CONNECT_RESPONSE = 9,
    MSG_CLIENT_GAME_MSG = 11,
    MSG_CLIENT_CONNECT_CHAT = 12,
    MSG_CLIENT_TRANSFER_TO_WORLD = 14,
    MSG_CLIENT_DISCONNECT_NOTIFY = 15,
    MSG_CLIENT_CHARACTER_DELETE_RESPONSE = 16,
    MSG_CLIENT_GENERAL_CHAT_MESSAGE = 17,
    MSG_CLIENT_CONSTRUCT_GHOST = 18,
    MSG_CLIENT_PROPERTY_VISIBILITY_CHANGED = 19,
};

// Server-side reasons in a disconnect notice.
enum KynDisconnectReason : uint32_t
{
    KYN_DISCONNECT_UNKNOWN = 0,
    KYN_DISCONNECT_DUPLICATE_LOGIN = 4,
    KYN_DISCONNECT_SERVER_SHUTDOWN = 5,
    KYN_DISCONNECT_KICKED = 7,
    KYN_DISCONNECT_PLAY_SCHEDULE_TIME_DONE = 14,
};
