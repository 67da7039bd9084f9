<?php
require __DIR__ . '/pages.php';
logRequest('delete.php');
try {
    $db = archive();
    $params = $_GET;
    $table = $params['Table'];
    unset($params['Table']);
    if (!columns($db, $table)) throw new Exception('Tabella non trovata: ' . $table);
    $keyName = array_key_first($params);
    $db->prepare('DELETE FROM "' . $table . '" WHERE "' . $keyName . '" = ?')->execute([$params[$keyName]]);
    reply('');
} catch (Exception $e) {
    reply('Errore di eliminazione: ' . $e->getMessage());
}
