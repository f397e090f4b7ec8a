/*
 * Hands over to the "Login" scene from the component's Start.
 */
#include "boot/load_login.h"

#include "engine/scene.h"

void LoadLogin::Start() { engine::SceneManager::LoadScene("Login"); }
