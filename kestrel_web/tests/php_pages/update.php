<?php
// One row: "Table", the key column and its value (empty for a new row),
// then each column with its SQL literal. The answer: the new row's key, or
// nothing for a row changed; a text for a refusal.
require __DIR__ . '/pages.php';
logRequest('update.php');
try {
    $db = archive();
    $params = $_GET;
    $table = $params['Table'];
    unset($params['Table']);
    $known = columns($db, $table);
    if (!$known) throw new Exception('Tabella non trovata: ' . $table);
    $keyName = array_key_first($params);
    $key = $params[$keyName];
    unset($params[$keyName]);
    $names = [];
    $values = [];
    foreach ($params as $name => $text) {
        if (!isset($known[strtolower($name)])) throw new Exception('Colonna non trovata: ' . $name);
        $names[] = '"' . $known[strtolower($name)] . '"';
        $values[] = literal($text);
    }
    if ($key === '') {
        $marks = implode(', ', array_fill(0, count($names), '?'));
        $db->prepare('INSERT INTO "' . $table . '" (' . implode(', ', $names) . ") VALUES ($marks)")->execute($values);
        reply((string)$db->lastInsertId());
    } else {
        $set = implode(', ', array_map(fn($n) => "$n = ?", $names));
        $values[] = $key;
        $db->prepare('UPDATE "' . $table . '" SET ' . $set . ' WHERE "' . $keyName . '" = ?')->execute($values);
        reply('');
    }
} catch (Exception $e) {
    reply('Errore di scrittura: ' . $e->getMessage());
}
