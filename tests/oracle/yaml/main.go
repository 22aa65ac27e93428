// Command yaml is the reference for the YAML tests: it reads or writes a
// batch of documents with go-yaml v2 and prints the results as JSON.
//
//	yaml read     stdin: JSON list of documents; each is unmarshalled into
//	              interface{} and dumped canonically (or "error: " + text)
//	yaml readmap  the same, unmarshalled into map[string]interface{}
//	yaml write    stdin: JSON list of tagged values; each is marshalled
//	yaml struct   stdin: JSON list of info records, each marshalled inside a
//	              map and a list
package main

import (
	"encoding/hex"
	"encoding/json"
	"fmt"
	"math"
	"os"
	"sort"
	"strconv"
	"strings"

	"gopkg.in/yaml.v2"
)

func dump(v interface{}) string {
	switch x := v.(type) {
	case nil:
		return "null"
	case bool:
		return "bool:" + strconv.FormatBool(x)
	case int:
		return "int:" + strconv.FormatInt(int64(x), 10)
	case int64:
		return "int:" + strconv.FormatInt(x, 10)
	case uint64:
		return "uint:" + strconv.FormatUint(x, 10)
	case float64:
		return "float:" + strconv.FormatFloat(x, 'g', -1, 64)
	case string:
		return "str:" + strconv.Quote(x)
	case []interface{}:
		parts := make([]string, len(x))
		for i, e := range x {
			parts[i] = dump(e)
		}
		return "[" + strings.Join(parts, ",") + "]"
	case map[interface{}]interface{}:
		parts := make([]string, 0, len(x))
		for k, e := range x {
			parts = append(parts, dump(k)+":"+dump(e))
		}
		sort.Strings(parts)
		return "{" + strings.Join(parts, ",") + "}"
	case map[string]interface{}:
		parts := make([]string, 0, len(x))
		for k, e := range x {
			parts = append(parts, dump(k)+":"+dump(e))
		}
		sort.Strings(parts)
		return "{" + strings.Join(parts, ",") + "}"
	default:
		return fmt.Sprintf("other:%T:%v", v, v)
	}
}

// tagged is the JSON form of a value to write: t is one of null, bool, int,
// uint, float, str, strhex (bytes in hex), list, map (sorted by the writer), rec (kept in order).
type tagged struct {
	T string      `json:"t"`
	V string      `json:"v"`
	E []tagged    `json:"e"`
	P [][2]tagged `json:"p"`
}

func build(t tagged) interface{} {
	switch t.T {
	case "null":
		return nil
	case "bool":
		return t.V == "true"
	case "int":
		i, _ := strconv.ParseInt(t.V, 10, 64)
		return int(i)
	case "uint":
		u, _ := strconv.ParseUint(t.V, 10, 64)
		return u
	case "float":
		switch t.V {
		case "inf":
			return math.Inf(1)
		case "-inf":
			return math.Inf(-1)
		case "nan":
			return math.NaN()
		}
		f, _ := strconv.ParseFloat(t.V, 64)
		return f
	case "str":
		return t.V
	case "strhex":
		b, _ := hex.DecodeString(t.V)
		return string(b)
	case "list":
		l := make([]interface{}, len(t.E))
		for i, e := range t.E {
			l[i] = build(e)
		}
		return l
	case "map":
		m := map[interface{}]interface{}{}
		for _, p := range t.P {
			m[build(p[0])] = build(p[1])
		}
		return m
	case "rec":
		s := yaml.MapSlice{}
		for _, p := range t.P {
			s = append(s, yaml.MapItem{Key: build(p[0]), Value: build(p[1])})
		}
		return s
	}
	panic("unknown tag " + t.T)
}

// info is a record with left-out fields and an extension hook, the shape
// of the document records the OpenAPI writer builds.
type info struct {
	Title       string                 `json:"title" yaml:"title"`
	Description string                 `json:"description" yaml:"description,omitempty"`
	Contact     *contact               `json:"contact" yaml:"contact,omitempty"`
	Version     string                 `json:"version" yaml:"version"`
	Tags        []string               `json:"tags" yaml:"tags,omitempty"`
	Count       int                    `json:"count" yaml:"count,omitempty"`
	Required    bool                   `json:"required" yaml:"required"`
	Extensions  map[string]interface{} `json:"extensions" yaml:"-"`
}

type contact struct {
	Name  string `json:"name" yaml:"name"`
	Email string `json:"email" yaml:"email,omitempty"`
}

type infoTwin info

// MarshalYAML writes the record field by field, or, with extensions, as a
// map of its fields read back from YAML plus the extension keys.
func (i info) MarshalYAML() (interface{}, error) {
	twin := infoTwin(i)
	if len(i.Extensions) == 0 {
		return twin, nil
	}
	b, err := yaml.Marshal(twin)
	if err != nil {
		return nil, err
	}
	m := map[string]interface{}{}
	if err := yaml.Unmarshal(b, &m); err != nil {
		return nil, err
	}
	for k, v := range i.Extensions {
		m[k] = v
	}
	return m, nil
}

func main() {
	var out []string
	switch os.Args[1] {
	case "read", "readmap":
		var docs []string
		if err := json.NewDecoder(os.Stdin).Decode(&docs); err != nil {
			panic(err)
		}
		for _, d := range docs {
			var err error
			var s string
			if os.Args[1] == "read" {
				var v interface{}
				err = yaml.Unmarshal([]byte(d), &v)
				s = dump(v)
			} else {
				v := map[string]interface{}{}
				err = yaml.Unmarshal([]byte(d), &v)
				s = dump(v)
			}
			if err != nil {
				s = "error: " + err.Error()
			}
			out = append(out, s)
		}
	case "struct":
		var vals []info
		if err := json.NewDecoder(os.Stdin).Decode(&vals); err != nil {
			panic(err)
		}
		for _, v := range vals {
			b, err := yaml.Marshal(map[string]interface{}{"info": v, "list": []info{v}})
			if err != nil {
				out = append(out, "error: "+err.Error())
			} else {
				out = append(out, string(b))
			}
		}
	case "write":
		var vals []tagged
		if err := json.NewDecoder(os.Stdin).Decode(&vals); err != nil {
			panic(err)
		}
		for _, v := range vals {
			b, err := yaml.Marshal(build(v))
			if err != nil {
				out = append(out, "error: "+err.Error())
			} else {
				out = append(out, string(b))
			}
		}
	}
	json.NewEncoder(os.Stdout).Encode(out)
}
